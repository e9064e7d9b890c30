#pragma once

#include "link/LinkState.h"
#include "params/editor/ParameterEditor.h"

#include <QObject>
#include <array>

struct PulseRange;

// The text of lbl1 for a stored pulse range.
QString PpmRangeCaption(const PulseRange& range);

// The numbers the PWM power and ProPTL captions show for a bar's position, in percent and seconds.
double ShownPwmPercent(int position);
double ShownProPtlSeconds(int position);

// The names lbl5 gives the sensitivity positions 0 to 3.
const std::array<QString, 4>& SensitivityNames();

// The value-label rules of the track bars and the option rules of the check boxes. Connected to
// the controls' change signals, so they run on programmatic changes as on user input.
class EditorRules : public QObject {
    Q_OBJECT
public:
    EditorRules(ParameterEditor& editor, const LinkState& state, QObject* parent = nullptr);

    void rztrAngleChange();
    void rztrNeutralChange();
    void rztrDampingChange();
    void rztrPWMChange();
    void rztrSensiChange();
    void rztrPPMChange();
    void rztr3Change();
    void rztr2Change();

    void ckOLproClick();
    void ckNBClick();
    void ckSSRClick();

private:
    ParameterEditor& e_;
    const LinkState& state_;
};
