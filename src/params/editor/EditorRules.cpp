/*
 * Keeps the editor's captions and option boxes in step with its controls. Each track bar's
 * positionChanged runs a rule that rewrites its caption from the position. The Narrow Band, SSR
 * and overload boxes' toggled signals run rules that keep the two input modes apart, rewrite the
 * PPM caption and rescale the travel range. Controls raise their signals on programmatic changes
 * too, so a rule that sets a control also runs that control's own rule.
 */
#include "params/editor/EditorRules.h"

#include "memory/PulseRange.h"
#include "params/editor/NumberText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// One decimal, after rounding to five significant digits.
double oneDecimal(double value)
{
    // Printing with %.4e keeps five significant digits, which cuts the division's float noise
    // before the rounding to one decimal: position 230 gives 90.196078…, printed as 9.0196e+01,
    // read back as 90.196, and round(901.96)/10 = 90.2.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.4e", value);
    const double fiveDigits = std::strtod(digits, nullptr);
    return std::round(fiveDigits * 10) / 10;
}

QString fixed(double value) { return fixedText(value, 1); }

QString percentText(int pwmByte)
{
    return fixed(ShownPwmPercent(pwmByte)) + QStringLiteral(" %");
}

// Travel range rescaling of the SANWA SSR mode: divided by 2.47 on, multiplied by 2.47 off.
constexpr long double kSsrTravelDown = 0.40485829959514166L;
constexpr long double kSsrTravelUp = 2.47L;

}  // namespace

double ShownPwmPercent(int position) { return oneDecimal(position * 100.0 / 255); }

// Goes through the same five-digit step, so position 60 gives 6.0 s.
double ShownProPtlSeconds(int position) { return oneDecimal(position * 0.1); }

const std::array<QString, 4>& SensitivityNames()
{
    static const std::array<QString, 4> names{QStringLiteral("Ultra High"), QStringLiteral("High"),
                                              QStringLiteral("Medium"), QStringLiteral("Low")};
    return names;
}

QString PpmRangeCaption(const PulseRange& range)
{
    return QStringLiteral("PPM Range: ") + QLatin1String(range.text);
}

EditorRules::EditorRules(ParameterEditor& editor, const LinkState& state, QObject* parent)
    : QObject(parent), e_(editor), state_(state)
{
    // The signals carry the new value but the slots take none; each rule reads its control's
    // position again.
    connect(&e_.rztrAngle, &TrackBar::positionChanged, this, &EditorRules::rztrAngleChange);
    connect(&e_.rztrNeutral, &TrackBar::positionChanged, this, &EditorRules::rztrNeutralChange);
    connect(&e_.rztrDamping, &TrackBar::positionChanged, this, &EditorRules::rztrDampingChange);
    connect(&e_.rztrPWM, &TrackBar::positionChanged, this, &EditorRules::rztrPWMChange);
    connect(&e_.rztrSensi, &TrackBar::positionChanged, this, &EditorRules::rztrSensiChange);
    connect(&e_.rztrPPM, &TrackBar::positionChanged, this, &EditorRules::rztrPPMChange);
    connect(&e_.rztr3, &TrackBar::positionChanged, this, &EditorRules::rztr3Change);
    connect(&e_.rztr2, &TrackBar::positionChanged, this, &EditorRules::rztr2Change);

    connect(&e_.ckOLpro, &CheckBox::toggled, this, &EditorRules::ckOLproClick);
    connect(&e_.ckNB, &CheckBox::toggled, this, &EditorRules::ckNBClick);
    connect(&e_.ckSSR, &CheckBox::toggled, this, &EditorRules::ckSSRClick);
}

void EditorRules::rztrAngleChange()
{
    e_.lbl2.setText(QStringLiteral("Travel Range: ") + QString::number(e_.rztrAngle.position()));
}

void EditorRules::rztrNeutralChange()
{
    e_.lbl6.setText(QStringLiteral("Servo Neutral: ") + QString::number(e_.rztrNeutral.position()));
}

void EditorRules::rztrDampingChange()
{
    e_.lbl4.setText(QStringLiteral("Damping Factor: ") + QString::number(e_.rztrDamping.position()));
}

void EditorRules::rztrPWMChange()
{
    e_.lbl3.setText(QStringLiteral("PWM Power: ") + percentText(e_.rztrPWM.position()));
}

void EditorRules::rztrSensiChange()
{
    // Position 1 gives "Sensitivity: High"; std::array::at checks the index against 0..3.
    e_.lbl5.setText(QStringLiteral("Sensitivity: ") + SensitivityNames().at(std::size_t(e_.rztrSensi.position())));
}

void EditorRules::rztrPPMChange()
{
    e_.lbl1.setText(PpmRangeCaption(PpmPresetRange(e_.rztrPPM.position())));
    // The preset bar is hidden again each time its caption is rewritten, including when the narrow
    // band and SSR rules call this directly.
    e_.rztrPPM.setVisible(false);
}

void EditorRules::rztr3Change()
{
    e_.lbl13.setText(QStringLiteral("PWM Power: ") + percentText(e_.rztr3.position()));
}

void EditorRules::rztr2Change()
{
    e_.lbl12.setText(QStringLiteral("ProPTL: ") + fixed(ShownProPtlSeconds(e_.rztr2.position())) + QStringLiteral(" s"));
}

void EditorRules::ckOLproClick()
{
    // All six level editors follow the box, also when a display sets it rather than the user.
    e_.setLevelEditorsEnabled(e_.ckOLpro.checked());
}

void EditorRules::ckNBClick()
{
    // Kinds whose record says narrow band does not rescale skip the whole rule; an unknown kind,
    // for which FindServoKind gives null, goes on.
    if (const ServoKind* kind = FindServoKind(state_.ServoKind); kind && !kind->narrowBandRescales) return;
    // Narrow band and SANWA SSR exclude each other; the one already on wins.
    if (e_.ckSSR.checked()) {
        // Unchecking raises toggled again and re-enters this rule, which returns here a second
        // time; setChecked on a box already clear changes nothing and raises nothing, so the
        // recursion stops.
        e_.ckNB.setChecked(false);
        return;
    }
    e_.rztrPPM.setVisible(false);
    if (e_.ckNB.checked()) {
        e_.ckSSR.setEnabled(false);
        e_.lbl1.setText(PpmRangeCaption(kNarrowBandRange));
        // Integer halving: travel 22 becomes 11 and 23 also becomes 11; the new position raises
        // positionChanged, so rztrAngleChange rewrites lbl2.
        e_.rztrAngle.setPosition(e_.rztrAngle.position() / 2);
    } else {
        e_.ckSSR.setEnabled(true);
        // Switched off, lbl1 goes back to the preset range the hidden bar holds, and travel
        // doubles, with setPosition limiting the result to highest().
        rztrPPMChange();
        e_.rztrAngle.setPosition(e_.rztrAngle.position() * 2);
    }
}

void EditorRules::ckSSRClick()
{
    if (e_.ckNB.checked()) {
        e_.ckSSR.setChecked(false);
        return;
    }
    if (e_.ckSSR.checked()) {
        e_.ckNB.setEnabled(false);
        e_.rztrPPM.setVisible(false);
        e_.lbl1.setText(PpmRangeCaption(kSanwaSsrRange));
        // int() truncates: travel 100 × 0.40485… = 40.49 becomes 40, and switching off gives 40 ×
        // 2.47 = 98.8, which truncates to 98.
        e_.rztrAngle.setPosition(int(e_.rztrAngle.position() * kSsrTravelDown));
    } else {
        e_.ckNB.setEnabled(true);
        e_.rztrPPM.setVisible(false);
        rztrPPMChange();
        e_.rztrAngle.setPosition(int(e_.rztrAngle.position() * kSsrTravelUp));
    }
}
