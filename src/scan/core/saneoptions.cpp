// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/saneoptions.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace scrivo::sane
{
namespace
{

// Limits for what a device may describe: far beyond any real device, small
// enough that a broken descriptor cannot exhaust memory.
constexpr SANE_Int kMaxValueBytes = 1 << 20;
// Also bounds how many option descriptors readOptions walks.
constexpr int kMaxListEntries = 4096;

QString text(SANE_String_Const s)
{
    return s ? QString::fromUtf8(s) : QString();
}

double number(const SANE_Option_Descriptor& d, SANE_Word w)
{
    // SANE fixed words are 16.16 fixed point: a word of 65536 reads as 1.0, while an INT word of
    // 65536 stays 65536.
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

ScanOption::Unit unitOf(SANE_Unit unit)
{
    switch (unit) {
    case SANE_UNIT_PIXEL:
        return ScanOption::Unit::Pixel;
    case SANE_UNIT_BIT:
        return ScanOption::Unit::Bit;
    case SANE_UNIT_MM:
        return ScanOption::Unit::Millimetre;
    case SANE_UNIT_DPI:
        return ScanOption::Unit::Dpi;
    case SANE_UNIT_PERCENT:
        return ScanOption::Unit::Percent;
    case SANE_UNIT_MICROSECOND:
        return ScanOption::Unit::Microsecond;
    default:
        return ScanOption::Unit::None;
    }
}

// Groups and unknown types return false with kind untouched, so callers skip those descriptors.
bool kindOf(SANE_Value_Type type, ScanOption::Kind* kind)
{
    switch (type) {
    case SANE_TYPE_BOOL:
        *kind = ScanOption::Kind::Bool;
        return true;
    case SANE_TYPE_INT:
        *kind = ScanOption::Kind::Int;
        return true;
    case SANE_TYPE_FIXED:
        *kind = ScanOption::Kind::Fixed;
        return true;
    case SANE_TYPE_STRING:
        *kind = ScanOption::Kind::String;
        return true;
    case SANE_TYPE_BUTTON:
        *kind = ScanOption::Kind::Button;
        return true;
    default:
        return false;
    }
}

void readConstraint(const SANE_Option_Descriptor& d, ScanOption& o)
{
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
        if (d.constraint.range && (d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED)) {
            o.constraint = ScanOption::Constraint::Range;
            o.minimum = number(d, d.constraint.range->min);
            // A maximum below the minimum collapses the range onto the minimum, and a negative
            // quantisation becomes 0.
            o.maximum = std::max(o.minimum, number(d, d.constraint.range->max));
            o.step = std::max(0.0, number(d, d.constraint.range->quant));
        }
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        if (d.constraint.word_list && (d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED)) {
            o.constraint = ScanOption::Constraint::NumberList;
            // The list's first word holds its length; a count of 5000 reads entries 1 to 4096, and
            // a negative one reads none.
            const int count = std::clamp<int>(d.constraint.word_list[0], 0, kMaxListEntries);
            for (int i = 1; i <= count; ++i)
                o.numbers.append(number(d, d.constraint.word_list[i]));
        }
        break;
    case SANE_CONSTRAINT_STRING_LIST:
        if (d.constraint.string_list && d.type == SANE_TYPE_STRING) {
            o.constraint = ScanOption::Constraint::StringList;
            // The list ends at its null entry, or after 4096 entries if the device gives none.
            for (int i = 0; i < kMaxListEntries && d.constraint.string_list[i]; ++i)
                o.strings.append(text(d.constraint.string_list[i]));
        }
        break;
    default:
        break;
    }
}

QVariant readValue(SANE_Handle handle, int index, const SANE_Option_Descriptor& d)
{
    // One spare zero byte keeps a string terminated whatever the device writes.
    QByteArray buffer(qsizetype(std::max<SANE_Int>(d.size, sizeof(SANE_Word))) + 1, '\0');
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return QVariant();
    SANE_Word word = 0;
    // Only the first word is decoded, which is enough because describe() reads values just for
    // single-valued options; copying bytes avoids reading a possibly unaligned word.
    std::copy_n(buffer.constData(), sizeof word, reinterpret_cast<char*>(&word));
    switch (d.type) {
    case SANE_TYPE_BOOL:
        return word != SANE_FALSE;
    case SANE_TYPE_INT:
        return int(word);
    case SANE_TYPE_FIXED:
        return SANE_UNFIX(word);
    case SANE_TYPE_STRING:
        // The conversion stops at the first zero byte, which the spare byte guarantees.
        return QString::fromUtf8(buffer.constData());
    default:
        return QVariant();
    }
}

ScanOption describe(SANE_Handle handle, int index, const SANE_Option_Descriptor& d,
                    ScanOption::Kind kind)
{
    ScanOption o;
    o.index = index;
    o.kind = kind;
    o.name = text(d.name);
    o.title = text(d.title).trimmed();
    if (o.title.isEmpty())
        o.title = o.name;
    o.description = text(d.desc);
    o.unit = unitOf(d.unit);
    o.settable = SANE_OPTION_IS_SETTABLE(d.cap);
    o.active = SANE_OPTION_IS_ACTIVE(d.cap);
    o.advanced = (d.cap & SANE_CAP_ADVANCED) != 0;
    const bool wordType = d.type != SANE_TYPE_STRING && d.type != SANE_TYPE_BUTTON;
    // For number and bool options the count is the size in words: a size of 12 with 4-byte words
    // gives 3, and a size of 0 still gives 1.
    o.valueCount = wordType ? std::max<int>(1, d.size / int(sizeof(SANE_Word))) : 1;
    readConstraint(d, o);
    // Inactive, array, button and non-readable options keep an invalid value.
    if (o.active && o.valueCount == 1 && o.kind != ScanOption::Kind::Button &&
        (d.cap & SANE_CAP_SOFT_DETECT))
        o.value = readValue(handle, index, d);
    return o;
}

} // namespace

ScanOptions readOptions(SANE_Handle handle)
{
    ScanOptions options;
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so real options start at index 1.
    if (!sane_get_option_descriptor(handle, 0) ||
        sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return options;
    QString group;
    for (int i = 1; i < std::min<SANE_Int>(count, kMaxListEntries); ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (!d)
            continue;
        // A group's title applies to every following option until the next group descriptor.
        if (d->type == SANE_TYPE_GROUP) {
            group = text(d->title).trimmed();
            continue;
        }
        ScanOption::Kind kind;
        // Unknown types and sizes outside 0 to 1 MiB are left out of the list.
        if (!kindOf(d->type, &kind) || d->size < 0 || d->size > kMaxValueBytes)
            continue;
        ScanOption option = describe(handle, i, *d, kind);
        option.group = group;
        options.append(option);
    }
    return options;
}

SANE_Status setOption(SANE_Handle handle, const ScanOption& option, const QVariant& value)
{
    // The descriptor is fetched again because the device's options may have changed since option
    // was read; a different name or kind at that index refuses the call instead of setting the
    // wrong option.
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, option.index);
    ScanOption::Kind kind;
    if (!d || text(d->name) != option.name || !kindOf(d->type, &kind) || kind != option.kind ||
        d->size < 0 || d->size > kMaxValueBytes)
        return SANE_STATUS_INVAL;
    SANE_Int info = 0;
    // A button takes no value; setting it triggers its action.
    if (kind == ScanOption::Kind::Button)
        return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, nullptr, &info);
    if (kind == ScanOption::Kind::String) {
        QByteArray buffer = value.toString().toUtf8();
        const qsizetype room = std::max<SANE_Int>(d->size, 1);
        buffer.truncate(room - 1);
        // The buffer is exactly the device's size with a zero at the end: for a size of 8,
        // "Lineart Color" goes out as the bytes of "Lineart" plus a zero.
        buffer.resize(room, '\0');
        return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, buffer.data(),
                                   &info);
    }
    if (d->size != SANE_Int(sizeof(SANE_Word)))
        return SANE_STATUS_INVAL; // arrays are not set from single values
    SANE_Word word = 0;
    if (kind == ScanOption::Kind::Bool)
        word = value.toBool() ? SANE_TRUE : SANE_FALSE;
    else if (kind == ScanOption::Kind::Int)
        word = value.toInt();
    else if (std::isfinite(value.toDouble()))
        word = SANE_FIX(std::clamp(value.toDouble(), -32767.0, 32767.0));
    else
        return SANE_STATUS_INVAL;
    return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, &word, &info);
}

void applyRemembered(SANE_Handle handle, const RememberedValues& values)
{
    // Values are applied in the order values yields them, each after a fresh read of the options.
    for (const auto& [name, valueText] : values) {
        // Options read anew each time: an earlier value (the mode, say) may
        // change which later options exist or are active.
        const ScanOptions options = readOptions(handle);
        const ScanOption* option = findOption(options, name);
        // Options the device no longer offers, or that cannot be edited now, are passed over
        // without a note.
        if (!option || !option->editable())
            continue;
        const QVariant value = valueFromText(*option, valueText);
        // Texts that do not convert, and values already current, cause no call; a refused
        // setOption does not stop the later values.
        if (value.isValid() && value != option->value)
            setOption(handle, *option, value);
    }
}

QString statusText(SANE_Status status)
{
    // sane_strstatus gives libsane's message for the status.
    return QString::fromUtf8(sane_strstatus(status));
}

} // namespace scrivo::sane
