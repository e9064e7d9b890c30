#pragma once

#include <QWidget>

class ArtPicture;
class LevelSpinBox;
class LinkArea;
class ParameterEditor;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;

// cxtbsht1: the editor page of kinds 850 and 438, with the servo's identity.
class ParamPage : public QWidget {
    Q_OBJECT
public:
    ParamPage(ParameterEditor& editor, QWidget* parent);

    ArtPicture* img4;
    LinkArea* img8;

    QLabel *lbl1, *lbl2, *lbl3, *lbl4, *lbl5, *lbl6, *lbl7, *lbl8, *lbl9, *lbl10;
    QSlider *rztrAngle, *rztrNeutral, *rztrDamping, *rztrPWM, *rztrSensi, *rztrPPM;
    QCheckBox *ckSoftStart, *ckInv, *ckNB, *ckSSR, *ckOLpro;
    QLabel* lblOLAlways;  // in ckOLpro's place where the protection cannot be switched off
    QComboBox* cbbLostPPM;
    LevelSpinBox *edtL1Time, *edtL2Time, *edtL3Time, *edtL1PWM, *edtL2PWM, *edtL3PWM;

    QGroupBox* cxgrpbx2;
    QLabel *cxlblServoName, *cxlblManuf, *cxlblFirm;
};

// cxtbsht4: the editor page of kind 855, with the servo's identity.
class ParamPage855 : public QWidget {
    Q_OBJECT
public:
    ParamPage855(ParameterEditor& editor, QWidget* parent);

    ArtPicture* img9;
    QLabel *lbl13, *lbl12;
    QSlider *rztr3, *rztr2;
    QCheckBox* ck1;
    QLabel* lblAbout;
    LinkArea* img10;

    QLabel *cxlbl5, *cxlbl6;
    QGroupBox* cxgrpbx4;
    QLabel* cxlbl7;
};
