// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ui/scanoptioneditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <climits>
#include <cmath>
#include <vector>

namespace scrivo
{
namespace
{

using Kind = ScanOption::Kind;
using Constraint = ScanOption::Constraint;

bool numeric(const ScanOption& o)
{
    return o.kind == Kind::Int || o.kind == Kind::Fixed;
}

// Int options take the nearest whole number: 299.6 commits 300. Fixed options keep the double.
QVariant numberValue(const ScanOption& o, double v)
{
    return o.kind == Kind::Int ? QVariant(int(std::lround(v))) : QVariant(v);
}

// Slider positions for a range: one per step, or a thousand when the
// range takes any value.
double sliderStep(const ScanOption& o)
{
    // A range that takes any value gets 1000 positions: 0..215.9 mm gives 0.2159 per position. A
    // range whose minimum equals its maximum gives a step of 0.
    return o.step > 0 ? o.step : (o.maximum - o.minimum) / 1000.0;
}

int sliderPosition(const ScanOption& o, double v)
{
    const double step = sliderStep(o);
    // A step of 0 yields position 0 instead of dividing by zero. For step 0.2159 and v = 100,
    // 463.17 becomes position 463.
    return step > 0 ? int(std::lround((v - o.minimum) / step)) : 0;
}

QString numberText(const ScanOption& o, double v)
{
    return QString::number(v, 'g', 10) + unitSuffix(o.unit);
}

// Item data holds the raw string or number, so showOptionValue can find the current value with
// findData. activated fires only on a user's choice, so setting the index in code never commits.
QWidget* comboEditor(const ScanOption& o, QWidget* parent, const OptionCommit& commit)
{
    auto* combo = new QComboBox(parent);
    // Long values are elided rather than widening the dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    if (o.constraint == Constraint::StringList) {
        for (const QString& s : o.strings)
            combo->addItem(s, s);
    } else {
        for (double v : o.numbers)
            combo->addItem(numberText(o, v), v);
    }
    // The option is captured by value, so commits use the descriptor as it was when the editor was
    // built. The dialog rebuilds its editors when the shape changes.
    QObject::connect(combo, &QComboBox::activated, combo, [o, combo, commit](int index) {
        const QVariant data = combo->itemData(index);
        commit(o, o.kind == Kind::String ? data : numberValue(o, data.toDouble()));
    });
    return combo;
}

QDoubleSpinBox* spinBox(const ScanOption& o, QWidget* parent)
{
    // A double spin box serves Int options too, with no decimals. Every int fits exactly in a
    // double.
    auto* spin = new QDoubleSpinBox(parent);
    spin->setKeyboardTracking(false); // commit on Enter, focus change or arrow
    // A spin box asks for the width of its longest value; a free 32-bit
    // number would make the dialog wider than the screen.
    spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("0000000.00 mm")));
    spin->setSuffix(unitSuffix(o.unit));
    if (o.kind == Kind::Int) {
        spin->setDecimals(0);
        spin->setRange(INT_MIN, INT_MAX);
    } else {
        // A step of 1 or more shows no decimals. A smaller step, or none, shows two: a step of 0.5
        // shows two.
        spin->setDecimals(o.step > 0 && o.step >= 1 ? 0 : 2);
        // This matches the whole-number span of SANE's 16.16 fixed-point values.
        spin->setRange(-32768, 32767);
    }
    // A range overrides the kind's default limits, and a range without a step moves by 1 per arrow
    // press.
    if (o.constraint == Constraint::Range) {
        spin->setRange(o.minimum, o.maximum);
        spin->setSingleStep(o.step > 0 ? o.step : 1);
    }
    return spin;
}

QWidget* rangeEditor(const ScanOption& o, QWidget* parent, const OptionCommit& commit)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(o.name + QStringLiteral("Slider"));
    slider->setRange(0, sliderPosition(o, o.maximum));
    slider->setTracking(false); // one value when the handle is let go
    QDoubleSpinBox* spin = spinBox(o, box);
    row->addWidget(slider, 1);
    row->addWidget(spin);
    // The slider only sets the spin box. The spin box's valueChanged then commits, so all commits
    // from this editor go through the spin box, and setValue emits only when the value actually
    // changes.
    QObject::connect(slider, &QSlider::valueChanged, spin, [o, spin](int position) {
        spin->setValue(o.minimum + position * sliderStep(o));
    });
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [o, slider, commit](double v) {
        // Blocking the slider keeps its valueChanged from feeding the value back into the spin
        // box.
        const QSignalBlocker block(slider);
        slider->setValue(sliderPosition(o, v));
        commit(o, numberValue(o, v));
    });
    // Only the spin box carries the option's name; createOptionEditor looks for it to tell a range
    // box apart.
    spin->setObjectName(o.name);
    return box;
}

QWidget* makeEditor(const ScanOption& o, QWidget* parent, const OptionCommit& commit)
{
    if (o.kind == Kind::Bool) {
        auto* check = new QCheckBox(o.title, parent);
        // toggled also fires when the state is set in code, but showOptionValue blocks signals
        // while it does so.
        QObject::connect(check, &QCheckBox::toggled, check,
                         [o, commit](bool on) { commit(o, on); });
        return check;
    }
    if (o.kind == Kind::Button) {
        auto* button = new QPushButton(o.title, parent);
        QObject::connect(button, &QPushButton::clicked, button,
                         [o, commit] { commit(o, QVariant()); });
        return button;
    }
    // Lists are checked before the kind, so a numeric option with a list gets a combo box, not a
    // spin box.
    if (o.constraint == Constraint::StringList || o.constraint == Constraint::NumberList)
        return comboEditor(o, parent, commit);
    if (o.constraint == Constraint::Range && numeric(o))
        return rangeEditor(o, parent, commit);
    if (numeric(o)) {
        QDoubleSpinBox* spin = spinBox(o, parent);
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin,
                         [o, commit](double v) { commit(o, numberValue(o, v)); });
        return spin;
    }
    // What is left is a free-text string option.
    auto* edit = new QLineEdit(parent);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [o, edit, commit] {
        // Only text the user changed is sent, so leaving the field untouched commits nothing. The
        // flag is then reset so the next focus change does not send the same text again.
        if (edit->isModified())
            commit(o, edit->text());
        edit->setModified(false);
    });
    return edit;
}

} // namespace

QWidget* createOptionEditor(const ScanOption& option, QWidget* parent, const OptionCommit& commit)
{
    // Read-only and array options get no editor, and callers must handle the null.
    if (!option.settable || option.valueCount != 1)
        return nullptr;
    QWidget* editor = makeEditor(option, parent, commit);
    // A range's box holds the named spin box.
    const bool box = editor->findChild<QDoubleSpinBox*>(option.name) != nullptr;
    // A range box gets the "Editor" suffix so its spin box can keep the plain option name.
    editor->setObjectName(box ? option.name + QStringLiteral("Editor") : option.name);
    editor->setToolTip(option.description);
    // The first value is shown with signals blocked, so building the editor does not commit
    // anything.
    showOptionValue(editor, option);
    return editor;
}

void showOptionValue(QWidget* editor, const ScanOption& option)
{
    editor->setEnabled(option.active);
    // The enabled state follows active even when there is no value. Without a value, the widget's
    // content is left as it was.
    if (!option.value.isValid())
        return;
    const auto blockAll = [](QObject* o) {
        std::vector<QSignalBlocker> blockers;
        blockers.emplace_back(o);
        for (QObject* child : o->findChildren<QObject*>())
            blockers.emplace_back(child);
        return blockers;
    };
    // The blockers live until the function returns and cover the editor and all its children,
    // including the slider and spin box of a range box.
    const std::vector<QSignalBlocker> blocked = blockAll(editor);
    if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        check->setChecked(option.value.toBool());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int at = option.kind == Kind::String ? combo->findData(option.value.toString())
                                                   : combo->findData(option.value.toDouble());
        // findData returns -1 when the device's value is not among the items, and that index
        // clears the shown selection.
        combo->setCurrentIndex(at);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(option.value.toString());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
        spin->setValue(option.value.toDouble());
    } else if (auto* spinInBox = editor->findChild<QDoubleSpinBox*>()) {
        spinInBox->setValue(option.value.toDouble());
        if (auto* slider = editor->findChild<QSlider*>())
            slider->setValue(sliderPosition(option, option.value.toDouble()));
    }
}

// Value, active, advanced and description are not compared. A change in only these updates the
// existing editors in place instead of rebuilding the form.
bool sameShape(const ScanOption& a, const ScanOption& b)
{
    return a.index == b.index && a.name == b.name && a.kind == b.kind && a.unit == b.unit &&
           a.settable == b.settable && a.valueCount == b.valueCount && a.group == b.group &&
           a.constraint == b.constraint && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.step == b.step && a.numbers == b.numbers && a.strings == b.strings &&
           a.title == b.title;
}

} // namespace scrivo
