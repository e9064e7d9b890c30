#include "params/editor/ParameterEditor.h"

ParameterEditor::ParameterEditor(QObject* parent) : QObject(parent)
{
    // The preset bar only carries the preset from display to assembly; it is never shown.
    rztrPPM.setVisible(false);
    lbl1.setVisible(false);
    setLevelEditorsEnabled(false);
}

void ParameterEditor::setLevelEditorsEnabled(bool enabled)
{
    for (LevelEditor* editor : {&edtL1PWM, &edtL1Time, &edtL2PWM, &edtL2Time, &edtL3PWM, &edtL3Time})
        editor->setEnabled(enabled);
}
