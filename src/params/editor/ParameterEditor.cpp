#include "params/editor/ParameterEditor.h"

ParameterEditor::ParameterEditor(QObject* parent) : QObject(parent)
{
    // The preset bar only carries the preset from display to assembly; it is never shown.
    rztrPPM.setVisible(false);
    lbl1.setVisible(false);
    for (LevelEditor* editor : {&edtL1PWM, &edtL2PWM, &edtL3PWM, &edtL1Time, &edtL2Time, &edtL3Time})
        editor->setEnabled(false);
}
