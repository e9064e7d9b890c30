#pragma once

#include "params/editor/EditorControls.h"

// The parameter editor's controls, by their names in the main window, with their design ranges,
// start values and captions. It holds the edited state: there is no parameter object between a
// block and these controls.
class ParameterEditor : public QObject {
    Q_OBJECT
public:
    explicit ParameterEditor(QObject* parent = nullptr);

    // The six overload level editors are enabled and disabled together.
    void setLevelEditorsEnabled(bool enabled);

    // First page (kinds 850 and 438).
    TrackBar rztrAngle{1, 255, 22};
    TrackBar rztrNeutral{-127, 127, 0};
    TrackBar rztrDamping{50, 600, 50};
    TrackBar rztrPWM{100, 255, 100};
    TrackBar rztrSensi{0, 3, 1};
    TrackBar rztrPPM{0, 2, 0};

    Caption lbl1{QStringLiteral("PPM Range:")};
    Caption lbl2{QStringLiteral("Travel Range:")};
    Caption lbl3{QStringLiteral("PWM Power:")};
    Caption lbl4{QStringLiteral("Damping Factor:")};
    Caption lbl5{QStringLiteral("Sensitivity:")};
    Caption lbl6{QStringLiteral("Servo Neutral:")};
    Caption lbl7{QStringLiteral("Lose PPM Protection")};
    Caption lbl8{QStringLiteral("Level 1: ")};
    Caption lbl9{QStringLiteral("Level 2: ")};
    Caption lbl10{QStringLiteral("Level 3: ")};

    ChoiceList cbbLostPPM{{QStringLiteral("Release"), QStringLiteral("Keep Position"),
                           QStringLiteral("Go Neutral Position")}, 0};

    CheckBox ckSoftStart{QStringLiteral("Soft Start")};
    CheckBox ckInv{QStringLiteral("Inversion")};
    CheckBox ckNB{QStringLiteral("Narrow Band")};
    CheckBox ckSSR{QStringLiteral("SANWA SSR")};
    CheckBox ckOLpro{QStringLiteral("Over Load Protection")};

    LevelEditor edtL1PWM{29, 100, 60, kLevelPercentScale, QStringLiteral("%")};
    LevelEditor edtL2PWM{29, 100, 40, kLevelPercentScale, QStringLiteral("%")};
    LevelEditor edtL3PWM{29, 100, 29, kLevelPercentScale, QStringLiteral("%")};
    LevelEditor edtL1Time{0, 10.5, 1.5, {&kLevelTime850}, QStringLiteral("S")};
    LevelEditor edtL2Time{0, 10.5, 5, {&kLevelTime850}, QStringLiteral("S")};
    LevelEditor edtL3Time{0, 10.5, 10.5, {&kLevelTime850}, QStringLiteral("S")};

    // Kind-855 page.
    CheckBox ck1{QStringLiteral("Inversion")};
    TrackBar rztr3{2, 255, 100};
    TrackBar rztr2{0, 255, 60};
    Caption lbl12{QStringLiteral("ProPTL:")};
    Caption lbl13{QStringLiteral("PWM Power:")};
};
