// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/core/scanoption.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace scrivo
{

// Joins the trimmed vendor and model with a space, then trims again so a blank vendor or model
// leaves no stray space: vendor " Noname" and model "frontend-tester " give "Noname
// frontend-tester". When both are blank, the device name is returned instead.
QString ScannerDevice::productName() const
{
    const QString text = QString(vendor.trimmed() + u' ' + model.trimmed()).trimmed();
    return text.isEmpty() ? name : text;
}

// Two passes: the first computes every product name so the second can count repeats across the
// whole list. For vendor "V" and model "M" at "a:1" and "a:2", the labels are "V M (a:1)" and "V M
// (a:2)". A device whose product is unique keeps the bare product.
QStringList scannerLabels(const ScannerDevices& devices)
{
    QStringList products;
    for (const ScannerDevice& device : devices)
        products << device.productName();
    QStringList labels;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const QString& product = products.at(i);
        // A product name that already fell back to the device name is not suffixed, since
        // repeating the same text in parentheses adds nothing.
        const bool shared = products.count(product) > 1 && product != devices.at(i).name;
        labels << (shared ? product + QStringLiteral(" (") + devices.at(i).name + u')' : product);
    }
    return labels;
}

// Buttons are excluded even when settable because they carry no value to show or remember. Arrays
// (valueCount above 1) are excluded as well.
bool ScanOption::editable() const
{
    return settable && active && valueCount == 1 && kind != Kind::Button;
}

// Built once, on the first call. The order here is the order in which the dialog lays out the
// common options.
const QStringList& commonOptionNames()
{
    static const QStringList names = {QStringLiteral("resolution"), QStringLiteral("mode"),
                                      QStringLiteral("source"),     QStringLiteral("tl-x"),
                                      QStringLiteral("tl-y"),       QStringLiteral("br-x"),
                                      QStringLiteral("br-y")};
    return names;
}

bool isScanAreaOption(const QString& name)
{
    return name == u"tl-x" || name == u"tl-y" || name == u"br-x" || name == u"br-y";
}

// Matches whole words only, case-insensitively, after splitting on spaces. "ADF Duplex" gives
// ["adf", "duplex"] and matches, while "Flatbed" does not. A word with punctuation attached, such
// as "feeder,", is not an exact word and does not match.
bool isFeederSource(const QString& source)
{
    static const QStringList feederWords = {QStringLiteral("feeder"), QStringLiteral("adf"),
                                            QStringLiteral("duplex")};
    const QStringList words = source.toLower().split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.cbegin(), words.cend(),
                       [](const QString& word) { return feederWords.contains(word); });
}

// Linear search for the first option with that name. The returned pointer points into the list, so
// it is usable only while that list is alive and unmodified.
const ScanOption* findOption(const ScanOptions& options, const QString& name)
{
    const auto it = std::find_if(options.cbegin(), options.cend(),
                                 [&](const ScanOption& o) { return o.name == name; });
    return it == options.cend() ? nullptr : &*it;
}

// Keeps device order. Each value is written through textFromValue so that valueFromText can read
// it back for the same option kind.
RememberedValues rememberedValues(const ScanOptions& options)
{
    RememberedValues values;
    for (const ScanOption& option : options) {
        if (!option.editable() || option.name.isEmpty() || !option.value.isValid())
            continue;
        values.append({option.name, textFromValue(option, option.value)});
    }
    return values;
}

// Name and text are percent-encoded before being added, so a '&' or '=' inside them arrives as %26
// or %3D rather than splitting the items.
QString encodeRemembered(const RememberedValues& values)
{
    QUrlQuery query;
    for (const auto& [name, text] : values)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                           QString::fromLatin1(QUrl::toPercentEncoding(text)));
    return query.query(QUrl::FullyEncoded);
}

RememberedValues decodeRemembered(const QString& text)
{
    RememberedValues values;
    const QUrlQuery query(text);
    // Items keep their stored order. An item with an empty name is dropped.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!name.isEmpty())
            values.append({name, value});
    }
    return values;
}

QString deviceSettingsKey(const QString& deviceName)
{
    // ':', '/' and '@' are left as they are, so an ordinary device name such as "test:0" keeps its
    // shape.
    return QString::fromLatin1(QUrl::toPercentEncoding(deviceName, ":/@"));
}

QString textFromValue(const ScanOption& option, const QVariant& value)
{
    switch (option.kind) {
    case ScanOption::Kind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ScanOption::Kind::Int:
        return QString::number(value.toInt());
    case ScanOption::Kind::Fixed:
        // Ten significant digits keep a value such as 215.9 as "215.9" instead of a long binary
        // expansion.
        return QString::number(value.toDouble(), 'g', 10);
    case ScanOption::Kind::String:
        return value.toString();
    case ScanOption::Kind::Button:
        // Buttons have no value, so they give empty text.
        break;
    }
    return QString();
}

// This is the inverse of textFromValue, and it returns an invalid QVariant for any text that does
// not fit. Bool accepts only "1" or "0", and Fixed rejects infinities and NaN. A String option
// with a string list rejects text that the list no longer holds, such as a mode the device
// dropped.
QVariant valueFromText(const ScanOption& option, const QString& text)
{
    bool ok = false;
    switch (option.kind) {
    case ScanOption::Kind::Bool:
        if (text == u"1" || text == u"0")
            return text == u"1";
        return QVariant();
    case ScanOption::Kind::Int: {
        const int v = text.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case ScanOption::Kind::Fixed: {
        const double v = text.toDouble(&ok);
        return ok && std::isfinite(v) ? QVariant(v) : QVariant();
    }
    case ScanOption::Kind::String:
        if (option.constraint == ScanOption::Constraint::StringList &&
            !option.strings.contains(text))
            return QVariant();
        return text;
    case ScanOption::Kind::Button:
        break;
    }
    return QVariant();
}

QString unitSuffix(ScanOption::Unit unit)
{
    switch (unit) {
    case ScanOption::Unit::Pixel:
        return QStringLiteral(" px");
    case ScanOption::Unit::Bit:
        return QStringLiteral(" bit");
    case ScanOption::Unit::Millimetre:
        return QStringLiteral(" mm");
    case ScanOption::Unit::Dpi:
        return QStringLiteral(" dpi");
    case ScanOption::Unit::Percent:
        return QStringLiteral(" %");
    case ScanOption::Unit::Microsecond:
        // Microseconds use the micro sign. Every suffix starts with a space so it can be appended
        // directly to a number.
        return QStringLiteral(" \u00b5s");
    case ScanOption::Unit::None:
        break;
    }
    return QString();
}

QVariant startingResolution(const ScanOption& resolution)
{
    constexpr double kReadable = 200;
    constexpr double kWanted = 300;
    const bool number =
        resolution.kind == ScanOption::Kind::Int || resolution.kind == ScanOption::Kind::Fixed;
    // An invalid result means "keep the device's value": either the option is not an editable
    // number, or its current value is already 200 or more.
    if (!number || !resolution.editable() || resolution.value.toDouble() >= kReadable)
        return {};
    double start = 0;
    if (resolution.constraint == ScanOption::Constraint::Range) {
        // A step of 0 means any value in the range; a step of 1 is used so the arithmetic below
        // still works.
        const double step = resolution.step > 0 ? resolution.step : 1;
        // This rounds up to the first step at or above 300. For the range 50..1200 with step 75,
        // (300-50)/75 = 3.33, which rounds up to 4 and gives 350. The 1e-9 keeps an exact multiple
        // whose quotient lands just above a whole number, such as 3.0000000001, from climbing one
        // step too far.
        const double above =
            resolution.minimum + std::ceil((kWanted - resolution.minimum) / step - 1e-9) * step;
        start = std::clamp(above, resolution.minimum, resolution.maximum);
    } else if (resolution.constraint == ScanOption::Constraint::NumberList &&
               !resolution.numbers.isEmpty()) {
        QList<double> offered = resolution.numbers;
        std::sort(offered.begin(), offered.end());
        // The first offered value of 300 or more. For the list {75, 150, 600} this is 600; for
        // {75, 150} there is none, so the highest, 150, is used.
        const auto at = std::lower_bound(offered.begin(), offered.end(), kWanted);
        start = at != offered.end() ? *at : offered.last();
    } else {
        return {};
    }
    // The result never lowers the resolution. A device already at 150 whose highest offer is 150
    // keeps its own value.
    if (start <= resolution.value.toDouble())
        return {};
    // Int options get the nearest whole number.
    if (resolution.kind == ScanOption::Kind::Int)
        return int(std::lround(start));
    return start;
}

} // namespace scrivo
