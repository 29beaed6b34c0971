// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace scrivo
{

// A scanner as the device list names it.
struct ScannerDevice {
    QString name;   // the backend's unique device name, e.g. "test:0"
    QString vendor; // e.g. "Noname"
    QString model;  // e.g. "frontend-tester"
    QString type;   // e.g. "flatbed scanner"
    // What the scanner menu shows: vendor and model.
    QString productName() const;
};

// One setting of an open scanner, as its option descriptor describes it.
// Values are bool (Bool), int (Int), double (Fixed) or QString (String);
// Button options have no value.
struct ScanOption {
    enum class Kind { Bool, Int, Fixed, String, Button };
    enum class Unit { None, Pixel, Bit, Millimetre, Dpi, Percent, Microsecond };
    enum class Constraint { None, Range, NumberList, StringList };

    int index = 0; // the descriptor's number on the device
    QString name;  // well-known names such as "resolution", "mode", "tl-x"
    QString title;
    QString description;
    QString group; // title of the group the option sits in; may be empty
    Kind kind = Kind::Int;
    Unit unit = Unit::None;
    int valueCount = 1; // more than one for arrays (gamma tables and the like)
    bool settable = false;
    bool active = true;
    bool advanced = false;

    Constraint constraint = Constraint::None;
    double minimum = 0; // Range
    double maximum = 0;
    double step = 0;       // 0: any value in the range
    QList<double> numbers; // NumberList
    QStringList strings;   // StringList

    QVariant value; // the current value; invalid for arrays, buttons and inactive options

    // Settable, active and a single value: what the dialog offers and the
    // settings file remembers.
    bool editable() const;
};

using ScanOptions = QList<ScanOption>;
using ScannerDevices = QList<ScannerDevice>;

// What the scanner menu shows for each device, in order: its productName,
// followed by its device name in parentheses when another listed device has
// the same product name (two scanners of one model).
QStringList scannerLabels(const ScannerDevices& devices);
// Option name and value text, in the device's option order.
using RememberedValues = QList<QPair<QString, QString>>;

// The options the dialog shows first, in this order, when the device has
// them: resolution, colour mode, source, then the scan area.
const QStringList& commonOptionNames();
bool isScanAreaOption(const QString& name);
// Whether the device's "source" value names a document feeder ("Automatic
// Document Feeder", "ADF Duplex", ...): a source that holds a stack of
// pages. A flatbed would scan the same sheet again and again.
bool isFeederSource(const QString& source);
const ScanOption* findOption(const ScanOptions& options, const QString& name);

// The values worth remembering for a device: every editable option.
RememberedValues rememberedValues(const ScanOptions& options);
// A remembered text back as a value of the option's kind; invalid when the
// text does not fit the option (the device changed since it was stored).
// The remembered values of a device as one settings value and back: a URL
// query ("resolution=300&mode=Gray"), every character outside the unreserved
// ones percent-encoded. Texts that are no such query give no values.
QString encodeRemembered(const RememberedValues& values);
RememberedValues decodeRemembered(const QString& text);
// The settings key of a device: its name with the characters that would
// break a key=value line ('=', '[', ']', '%', line breaks...) percent-encoded.
QString deviceSettingsKey(const QString& deviceName);

QVariant valueFromText(const ScanOption& option, const QString& text);
QString textFromValue(const ScanOption& option, const QVariant& value);

// The resolution a device starts at when none is remembered for it: its own
// value when that reads text well (200 dpi or more); otherwise 300 dpi, or
// the offered value nearest above it, or the device's highest. Invalid when
// the device's own value stays (or the option is no resolution that can be
// chosen). Backends that start at the lowest value they can do (1 dpi)
// would otherwise give pictures nobody can read.
QVariant startingResolution(const ScanOption& resolution);

// The unit as a spin box suffix (" dpi", " mm", " %"...); empty for none.
QString unitSuffix(ScanOption::Unit unit);

} // namespace scrivo

Q_DECLARE_METATYPE(scrivo::ScannerDevices)
Q_DECLARE_METATYPE(scrivo::ScanOptions)
Q_DECLARE_METATYPE(scrivo::RememberedValues)
