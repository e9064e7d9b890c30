#include "app/LevelSpinBox.h"

#include "params/editor/EditorControls.h"
#include "params/editor/NumberText.h"

#include <QLineEdit>
#include <QLocale>

namespace {

// The number in the text, with the unit and spaces taken off.
QString numberPart(QString text, const QString& unit)
{
    text = text.trimmed();
    if (text.endsWith(unit, Qt::CaseInsensitive)) text.chop(unit.size());
    return text.trimmed();
}

}  // namespace

LevelSpinBox::LevelSpinBox(LevelEditor& model, QWidget* parent) : QAbstractSpinBox(parent), model_(model)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(true);
    setKeyboardTracking(false);
    showModel();
    connect(&model_, &LevelEditor::valueChanged, this, &LevelSpinBox::showModel);
    connect(&model_, &LevelEditor::rangeChanged, this, [this] { update(); });
    connect(this, &QAbstractSpinBox::editingFinished, this, &LevelSpinBox::commitText);
}

double LevelSpinBox::value() const
{
    return model_.value();
}

double LevelSpinBox::minimum() const
{
    return model_.lowest();
}

double LevelSpinBox::maximum() const
{
    return model_.highest();
}

double LevelSpinBox::stepSize() const
{
    return model_.step();
}

void LevelSpinBox::stepBy(int steps)
{
    commitText();
    model_.stepBy(steps);
}

// Any number is acceptable as typed, also one beyond the limits: the model limits it when it is
// entered, so that a shown value below the design range is never refused or corrected on its way.
QValidator::State LevelSpinBox::validate(QString& input, int&) const
{
    const QString number = numberPart(input, model_.unit());
    bool ok = false;
    numberFromText(number, &ok);
    if (ok) return QValidator::Acceptable;
    // Digits and separators may still become a number; any other character is refused as typed.
    const QString point = QLocale().decimalPoint();
    for (const QChar c : number)
        if (!c.isDigit() && !point.contains(c)) return QValidator::Invalid;
    return QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled LevelSpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (model_.value() < model_.highest()) enabled |= StepUpEnabled;
    if (model_.value() > model_.lowest()) enabled |= StepDownEnabled;
    return enabled;
}

void LevelSpinBox::showModel()
{
    lineEdit()->setText(model_.displayText());
    update();
}

// A text that is no number is put back to the model's value.
void LevelSpinBox::commitText()
{
    bool ok = false;
    const double typed = numberFromText(numberPart(lineEdit()->text(), model_.unit()), &ok);
    if (ok && lineEdit()->text() != model_.displayText()) model_.enterValue(typed);
    showModel();
}
