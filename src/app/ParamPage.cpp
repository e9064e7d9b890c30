/*
 * Builds the two parameter editor pages from one ParameterEditor. Each widget is created by the
 * editorwidgets helpers at an EditorLayout place and bound to the editor's model of the same name,
 * over artwork painted at full page size. ParamPage holds the parameter rows, option switches,
 * lost-signal list, three overload levels, identity box and guide link. ParamPage855 holds two
 * bars, one switch, identity labels, an explanatory card and its own guide link. After placing
 * them, each page gives its controls accessible names and descriptions, and several descriptions
 * follow their value captions.
 */
#include "app/ParamPage.h"

#include "app/AccessibleRoles.h"
#include "app/ArtPicture.h"
#include "app/EditorLayout.h"
#include "app/EditorWidgets.h"
#include "app/LevelSpinBox.h"
#include "app/LinkArea.h"
#include "app/Theme.h"
#include "app/ValueChip.h"
#include "app/artwork/Artwork.h"
#include "params/editor/EditorRules.h"
#include "params/editor/ParameterEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

using namespace editorwidgets;
using namespace layout;

namespace {

QRect captionAt(int top) { return {kRowX, top, kCaptionWidth, kRowHeight}; }
QRect barAt(int top) { return {kBarX, top, kBarWidth, kRowHeight}; }
QRect optionAt(int column, int row)
{
    // Column 0 sits at the rows' x and any other column at kOptionX2. Rows step 28 down from 206,
    // so row 1 is at 234.
    return {column == 0 ? kRowX : kOptionX2, kOptionTop + row * kOptionPitch, kOptionWidth, 22};
}
// Levels step 38 down from 210: level 2 is at 210 + 2 × 38 = 286.
int levelTop(int level) { return kLevelTop + level * kLevelPitch; }
QRect levelCaptionAt(int level) { return {kLevelCaptionX, levelTop(level), kLevelCaptionWidth, kLevelHeight}; }
QRect levelTimeAt(int level) { return {kLevelTimeX, levelTop(level), kLevelTimeWidth, kLevelHeight}; }
QRect levelPwmAt(int level) { return {kLevelPwmX, levelTop(level), kLevelPwmWidth, kLevelHeight}; }

// Shows `mirror` exactly while `watched` is hidden.
class VisibilityMirror : public QObject {
public:
    // Owned by its parent, which below is the watched switch itself, so the filter goes when the
    // switch does.
    VisibilityMirror(QWidget* mirror, QObject* parent) : QObject(parent), mirror_(mirror) {}

protected:
    // HideToParent and ShowToParent come when the watched widget is hidden or shown explicitly.
    // Returning false lets the widget handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::HideToParent) mirror_->show();
        if (event->type() == QEvent::ShowToParent) mirror_->hide();
        return false;
    }

private:
    QWidget* mirror_;
};

QGroupBox* groupBox(const char* name, const QString& title, QWidget* page, const QRect& rect)
{
    auto* box = new QGroupBox(title, page);
    box->setObjectName(QLatin1String(name));
    box->setFont(theme::cardTitleFont());
    box->setGeometry(rect);
    return box;
}

}  // namespace

ParamPage::ParamPage(ParameterEditor& e, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cxtbsht1"));
    img4 = new ArtPicture(artwork::paintEditorPage, this);
    img4->setObjectName(QStringLiteral("img4"));
    img4->setGeometry(QRect(QPoint(0, 0), kPageSize));

    // row advances by kRowPitch after each pair, so the six rows start at 42, 71, 100, 129, 158
    // and 187.
    int row = kFirstRowTop;
    lbl2 = caption(e.lbl2, "lbl2", this, captionAt(row));
    rztrAngle = trackBar(e.rztrAngle, "rztrAngle", this, barAt(row));
    row += kRowPitch;
    lbl6 = caption(e.lbl6, "lbl6", this, captionAt(row));
    rztrNeutral = trackBar(e.rztrNeutral, "rztrNeutral", this, barAt(row));
    row += kRowPitch;
    lbl4 = caption(e.lbl4, "lbl4", this, captionAt(row));
    rztrDamping = trackBar(e.rztrDamping, "rztrDamping", this, barAt(row));
    row += kRowPitch;
    lbl3 = caption(e.lbl3, "lbl3", this, captionAt(row));
    rztrPWM = trackBar(e.rztrPWM, "rztrPWM", this, barAt(row));
    row += kRowPitch;
    lbl5 = caption(e.lbl5, "lbl5", this, captionAt(row));
    rztrSensi = trackBar(e.rztrSensi, "rztrSensi", this, barAt(row));
    row += kRowPitch;
    lbl1 = caption(e.lbl1, "lbl1", this, captionAt(row));  // never shown
    rztrPPM = trackBar(e.rztrPPM, "rztrPPM", this, barAt(row));

    ckSoftStart = checkBox(e.ckSoftStart, "ckSoftStart", this, optionAt(0, 0));
    ckInv = checkBox(e.ckInv, "ckInv", this, optionAt(1, 0));
    ckNB = checkBox(e.ckNB, "ckNB", this, optionAt(0, 1));
    ckSSR = checkBox(e.ckSSR, "ckSSR", this, optionAt(1, 1));
    lbl7 = caption(e.lbl7, "lbl7", this, {kRowX, kLostCaptionTop, kCaptionWidth, kRowHeight});
    // The bars of whole numbers also take a typed value.
    MakeValueChip(lbl2, rztrAngle, e.rztrAngle);
    MakeValueChip(lbl6, rztrNeutral, e.rztrNeutral);
    MakeValueChip(lbl4, rztrDamping, e.rztrDamping);

    // Spans from the rows' x to 12 inside the card's right edge. The card's right() is 16 + 334 −
    // 1 = 349, so the width is 349 − 12 − 28 = 309.
    cbbLostPPM = choiceList(e.cbbLostPPM, "cbbLostPPM", this,
                            {kRowX, kLostListTop, kParamCard.right() - 12 - kRowX, 28});

    // The switch is 24 narrower than the overload card, which is 252 wide, so 228 pixels.
    ckOLpro = checkBox(e.ckOLpro, "ckOLpro", this,
                       {kLevelCaptionX, kOverloadSwitchTop, kOverloadCard.width() - 24, 24});
    // Kind 438 hides the switch: its levels always apply, and the card says so in the switch's place.
    lblOLAlways = new QLabel(QStringLiteral("<b>Over Load Protection</b> always on"), this);
    lblOLAlways->setObjectName(QStringLiteral("lblOLAlways"));
    // Same place as the switch, 8 pixels wider.
    lblOLAlways->setGeometry(ckOLpro->geometry().adjusted(0, 0, 8, 0));
    lblOLAlways->setFont(theme::textFont());
    // Set directly, because the filter only sees later hide and show events.
    lblOLAlways->setVisible(ckOLpro->isHidden());
    // From now on, hiding the switch shows the label and showing the switch hides it.
    ckOLpro->installEventFilter(new VisibilityMirror(lblOLAlways, ckOLpro));
    lbl8 = caption(e.lbl8, "lbl8", this, levelCaptionAt(0));
    edtL1Time = levelEditor(e.edtL1Time, "edtL1Time", this, levelTimeAt(0));
    edtL1Time->setFont(theme::textFont());  // the start-up code gives its style to the other five
    edtL1PWM = levelEditor(e.edtL1PWM, "edtL1PWM", this, levelPwmAt(0));
    lbl9 = caption(e.lbl9, "lbl9", this, levelCaptionAt(1));
    edtL2Time = levelEditor(e.edtL2Time, "edtL2Time", this, levelTimeAt(1));
    edtL2PWM = levelEditor(e.edtL2PWM, "edtL2PWM", this, levelPwmAt(1));
    lbl10 = caption(e.lbl10, "lbl10", this, levelCaptionAt(2));
    edtL3Time = levelEditor(e.edtL3Time, "edtL3Time", this, levelTimeAt(2));
    edtL3PWM = levelEditor(e.edtL3PWM, "edtL3PWM", this, levelPwmAt(2));

    cxgrpbx2 = groupBox("cxgrpbx2", QStringLiteral("  Servo Information  "), this, kIdentityBox);
    // In the group box's own coordinates, 22 pixels apart and 228 wide.
    cxlblServoName = identityLabel("cxlblServoName", cxgrpbx2, {12, 28, kIdentityBox.width() - 24, 20});
    cxlblManuf = identityLabel("cxlblManuf", cxgrpbx2, {12, 50, kIdentityBox.width() - 24, 20});
    cxlblFirm = identityLabel("cxlblFirm", cxgrpbx2, {12, 72, kIdentityBox.width() - 24, 20});

    // The content rectangle is in the area's own coordinates: the pill fills 141 × 24 of the 161 ×
    // 41 geometry.
    img8 = new LinkArea(LinkArea::Look::Pill, QStringLiteral("Parameter guide"), QRect(10, 10, 141, 24), this);
    img8->setObjectName(QStringLiteral("img8"));
    img8->setGeometry(kGuideLink);

    describe(rztrAngle, QStringLiteral("Travel Range"), e.lbl2);
    describe(rztrNeutral, QStringLiteral("Servo Neutral"), e.lbl6);
    describe(rztrDamping, QStringLiteral("Damping Factor"), e.lbl4);
    describe(rztrPWM, QStringLiteral("PWM Power"), e.lbl3);
    accessible::setShownValue(rztrPWM, ShownPwmPercent);
    describe(rztrSensi, QStringLiteral("Sensitivity"), e.lbl5);
    // Its positions are words, and a value is a number: the name carries the word shown.
    auto sensitivity = [this, &e] { accessible::setName(rztrSensi, e.lbl5.text()); };
    sensitivity();
    connect(&e.lbl5, &Caption::textChanged, rztrSensi, sensitivity);
    describe(rztrPPM, QStringLiteral("PPM Range"), e.lbl1);
    for (QCheckBox* box : {ckSoftStart, ckInv, ckNB, ckSSR, ckOLpro})
        describe(box, box->text(), QStringLiteral("Switches %1 on or off").arg(box->text()));
    describe(cbbLostPPM, QStringLiteral("Lose PPM Protection"),
             QStringLiteral("What the servo does when it loses the signal"));
    lbl7->setBuddy(cbbLostPPM);  // a reader names a list by its label, not by its current item
    LevelSpinBox* const times[] = {edtL1Time, edtL2Time, edtL3Time};
    LevelSpinBox* const powers[] = {edtL1PWM, edtL2PWM, edtL3PWM};
    // Levels are counted from 0 here and named from 1, so index 2 is spoken as "Level 3".
    for (int level = 0; level < 3; ++level) {
        describe(times[level], QStringLiteral("Level %1 time").arg(level + 1),
                 QStringLiteral("Seconds of overload before level %1 of the protection starts").arg(level + 1));
        describe(powers[level], QStringLiteral("Level %1 power").arg(level + 1),
                 QStringLiteral("PWM power the servo keeps at level %1 of the protection").arg(level + 1));
    }
}

ParamPage855::ParamPage855(ParameterEditor& e, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cxtbsht4"));
    img9 = new ArtPicture(artwork::paintEditorPage855, this);
    img9->setObjectName(QStringLiteral("img9"));
    img9->setGeometry(QRect(QPoint(0, 0), kPageSize));

    lbl13 = caption(e.lbl13, "lbl13", this, captionAt(kFirstRowTop));
    rztr3 = trackBar(e.rztr3, "rztr3", this, barAt(kFirstRowTop));
    lbl12 = caption(e.lbl12, "lbl12", this, captionAt(kFirstRowTop + kRowPitch));
    rztr2 = trackBar(e.rztr2, "rztr2", this, barAt(kFirstRowTop + kRowPitch));
    // Placed 12 below the third row's top: 42 + 2 × 29 + 12 = 112.
    ck1 = checkBox(e.ck1, "ck1", this, {kRowX, kFirstRowTop + 2 * kRowPitch + 12, kOptionWidth, 22});
    // These two captions take the caption font and style sheet explicitly.
    for (QLabel* label : {lbl13, lbl12}) {
        label->setFont(theme::captionFont());
        label->setStyleSheet(theme::captionStyleSheet());
    }
    ck1->setFont(theme::captionFont());
    describe(rztr3, QStringLiteral("PWM Power"), e.lbl13);
    describe(rztr2, QStringLiteral("ProPTL"), e.lbl12);
    accessible::setShownValue(rztr3, ShownPwmPercent);
    accessible::setShownValue(rztr2, ShownProPtlSeconds);
    describe(ck1, ck1->text(), QStringLiteral("Switches Inversion on or off"));

    // Inside the identity card: x = 360 + 12 = 372, width = 252 − 24 = 228.
    const int x = kIdentityCard855.left() + 12, width = kIdentityCard855.width() - 24;
    cxlbl5 = identityLabel("cxlbl5", this, {x, kIdentityCard855.top() + 28, width, 20});
    cxlbl6 = identityLabel("cxlbl6", this, {x, kIdentityCard855.top() + 50, width, 20});
    cxgrpbx4 = groupBox("cxgrpbx4", QStringLiteral("  Firmware  "), this, kFirmwareBox855);
    // In the firmware box's own coordinates. The width from the identity card fits because both
    // boxes are 252 wide.
    cxlbl7 = identityLabel("cxlbl7", cxgrpbx4, {12, 24, width, 20});

    lblAbout = new QLabel(
        QStringLiteral("<p><b>PWM Power</b> sets the motor's drive power, shown in percent.</p>"
                       "<p><b>ProPTL</b> is the servo's protection time, in tenths of a second (0.0 to 25.5 s).</p>"
                       "<p><b>Inversion</b> reverses the direction the servo turns.</p>"
                       "<p>Write sends these settings to the servo; Save keeps them in a file.</p>"),
        this);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setTextFormat(Qt::RichText);
    lblAbout->setWordWrap(true);
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAbout->setFont(theme::textFont());
    // The text keeps to the card's left part. The card's right() is 611, so the text ends at 421,
    // while the guide link starts at 611 − 170 = 441.
    lblAbout->setGeometry(kAboutCard855.adjusted(12, 30, -190, -10));

    // The same pill content as img8, placed inside the about card's lower right corner.
    img10 = new LinkArea(LinkArea::Look::Pill, QStringLiteral("Parameter guide"), QRect(10, 10, 141, 24), this);
    img10->setObjectName(QStringLiteral("img10"));
    img10->setGeometry(kGuideLink855);
}
