/*
 * Tests how the editor's rules react to its controls: each track bar's position rewrites its
 * caption, numbers are shown and read per locale, the narrow-band and SANWA SSR boxes rescale
 * travel and exclude each other, and the overload switch enables the level editors. Each test
 * drives the fixture's widgets directly and reads back captions, positions and enabled states, so
 * it relies on the rules reacting at once to every setter. A test that changes the default locale
 * either leaves it to the fixture's destructor or restores it by hand.
 */
#include "EditorFixture.h"

#include "params/editor/NumberText.h"

namespace {

using RulesTest = EditorTest;

TEST_F(RulesTest, ValueLabelsFollowEveryTrackBar)
{
    struct Case {
        TrackBar& bar;
        int position;
        const Caption& caption;
        const char* text;
    };
    // Percent captions are position * 100 / 255 to one decimal, so 100 gives 39.2 and 2 on rztr3
    // gives 0.8, while rztr2 shows tenths of a second, so 60 gives 6.0 s. Consecutive cases on the
    // same bar always use a different position, so every case changes the bar.
    const Case cases[] = {
        {e.rztrAngle, 200, e.lbl2, "Travel Range: 200"},
        {e.rztrNeutral, -5, e.lbl6, "Servo Neutral: -5"},
        {e.rztrNeutral, 127, e.lbl6, "Servo Neutral: 127"},
        {e.rztrDamping, 600, e.lbl4, "Damping Factor: 600"},
        {e.rztrPWM, 255, e.lbl3, "PWM Power: 100.0 %"},
        {e.rztrPWM, 100, e.lbl3, "PWM Power: 39.2 %"},
        {e.rztrSensi, 0, e.lbl5, "Sensitivity: Ultra High"},
        {e.rztrSensi, 2, e.lbl5, "Sensitivity: Medium"},
        {e.rztrSensi, 3, e.lbl5, "Sensitivity: Low"},
        {e.rztrSensi, 1, e.lbl5, "Sensitivity: High"},
        {e.rztrPPM, 1, e.lbl1, "PPM Range: 900~2100 us"},
        {e.rztrPPM, 2, e.lbl1, "PPM Range: 1100~1900 us"},
        {e.rztrPPM, 0, e.lbl1, "PPM Range: 500~2500 us"},
        {e.rztr3, 2, e.lbl13, "PWM Power: 0.8 %"},
        {e.rztr3, 153, e.lbl13, "PWM Power: 60.0 %"},
        {e.rztr2, 255, e.lbl12, "ProPTL: 25.5 s"},
        {e.rztr2, 0, e.lbl12, "ProPTL: 0.0 s"},
        {e.rztr2, 60, e.lbl12, "ProPTL: 6.0 s"},
    };
    for (const Case& c : cases) {
        c.bar.setPosition(c.position);
        EXPECT_EQ(c.caption.text(), QString::fromLatin1(c.text)) << c.text;
    }
    // The PPM range bar stays hidden, although setting its position above still rewrote lbl1.
    EXPECT_FALSE(e.rztrPPM.visible());
}

// Captions and level editors print ASCII digits in every locale, with the locale's decimal
// separator (Eastern Arabic digits under ar_EG were the fault).
TEST_F(RulesTest, NumbersUseAsciiDigitsAndTheLocaleSeparator)
{
    struct Case {
        const char* locale;
        QString point;
    };
    const Case cases[] = {{"C", QStringLiteral(".")},
                          {"de_DE", QStringLiteral(",")},
                          {"ar_EG", QString(QChar(0x066B))}};  // ARABIC DECIMAL SEPARATOR
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Expected texts are written with '.' and get the locale's separator here. Integer
        // captions have no separator and are compared as they stand.
        const auto withPoint = [&c](const char* text) { return QString::fromLatin1(text).replace('.', c.point); };
        // Position 101 gives 39.6 %, 255 gives 100.0 % and 61 gives 6.1 s. The level editors get
        // values that show as 39.2 % and, from 14 * 0.102 = 1.428, as 1.4 S.
        e.rztrPWM.setPosition(101);
        e.rztr3.setPosition(255);
        e.rztr2.setPosition(61);
        e.rztrAngle.setPosition(123);
        e.rztrNeutral.setPosition(-45);
        e.rztrDamping.setPosition(567);
        e.edtL1PWM.setValue(100 * 100 / 255.0);
        e.edtL1Time.setValue(14 * 0.102);
        EXPECT_EQ(e.lbl3.text(), withPoint("PWM Power: 39.6 %"));
        EXPECT_EQ(e.lbl13.text(), withPoint("PWM Power: 100.0 %"));
        EXPECT_EQ(e.lbl12.text(), withPoint("ProPTL: 6.1 s"));
        EXPECT_EQ(e.lbl2.text(), QStringLiteral("Travel Range: 123"));
        EXPECT_EQ(e.lbl6.text(), QStringLiteral("Servo Neutral: -45"));
        EXPECT_EQ(e.lbl4.text(), QStringLiteral("Damping Factor: 567"));
        EXPECT_EQ(e.edtL1PWM.displayText(), withPoint("39.2 %"));
        EXPECT_EQ(e.edtL1Time.displayText(), withPoint("1.4 S"));
        // Back to the design positions, so that the next locale changes every caption again.
        e.rztrPWM.setPosition(100);
        e.rztr3.setPosition(100);
        e.rztr2.setPosition(60);
        e.rztrAngle.setPosition(22);
        e.rztrNeutral.setPosition(0);
        e.rztrDamping.setPosition(50);
        e.edtL1PWM.setValue(60);
        e.edtL1Time.setValue(1.5);
    }
}

// A number typed in the shown form reads back; the locale's own digits are taken as well.
TEST(NumberText, ReadsWhatIsShown)
{
    struct Case {
        const char* locale;
        QString text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"C", QStringLiteral("55.5"), true, 55.5},
        {"C", QStringLiteral("55,5"), false, 0},
        {"de_DE", QStringLiteral("55,5"), true, 55.5},
        {"de_DE", QStringLiteral("1.005"), false, 0},  // a group separator is no decimal point
        {"ar_EG", QStringLiteral("55") + QChar(0x066B) + QStringLiteral("5"), true, 55.5},
        {"ar_EG", QString::fromUtf8("\u0665\u0665\u066B\u0665"), true, 55.5},  // Eastern Arabic digits
        {"ar_EG", QStringLiteral("55.5"), false, 0},
        {"C", QString(), false, 0},
        {"C", QStringLiteral("-3"), false, 0},
        {"C", QStringLiteral("1..2"), false, 0},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Starting ok at the opposite of the expected result shows that numberFromText sets it on
        // the failing cases too.
        bool ok = !c.ok;
        const double value = numberFromText(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.locale << ' ' << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.locale << ' ' << c.text.toStdString();
        }
    }
    // A plain TEST has no fixture destructor, so the default locale is put back here for the tests
    // that follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(RulesTest, InputModeRescalesTravelOnAndOff)
{
    struct Case {
        bool narrowBand;  // else SANWA SSR
        int start, on, off;
    };
    // Narrow band halves travel when switched on and doubles it when switched off, so an odd start
    // loses one: 255 becomes 127, then 254, while 1 stays 1 and comes back as 2. SSR scales down
    // and back with a loss: 100 becomes 40, then 98.
    const Case cases[] = {
        {true, 100, 50, 100},
        {true, 255, 127, 254},
        {true, 1, 1, 2},
        {false, 100, 40, 98},
        {false, 22, 8, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.narrowBand ? "NB " : "SSR ") << c.start);
        CheckBox& mode = c.narrowBand ? e.ckNB : e.ckSSR;
        CheckBox& other = c.narrowBand ? e.ckSSR : e.ckNB;
        e.rztrPPM.setPosition(2);
        e.rztrAngle.setPosition(c.start);

        mode.setChecked(true);
        EXPECT_EQ(e.rztrAngle.position(), c.on);
        EXPECT_EQ(e.lbl2.text(), QStringLiteral("Travel Range: %1").arg(c.on));
        // While one mode is on, the other box is disabled, and switching it off enables that box
        // again.
        EXPECT_FALSE(other.enabled());
        EXPECT_EQ(e.lbl1.text(), c.narrowBand ? QStringLiteral("PPM Range: 450~1050 us")
                                              : QStringLiteral("PPM Range: 130~470 us"));

        mode.setChecked(false);
        EXPECT_EQ(e.rztrAngle.position(), c.off);
        EXPECT_TRUE(other.enabled());
        EXPECT_EQ(e.lbl1.text(), QStringLiteral("PPM Range: 1100~1900 us"));
        EXPECT_FALSE(e.rztrPPM.visible());
    }
}

TEST_F(RulesTest, TheModeAlreadyOnWins)
{
    // Checking the second box while the first is on is refused. It stays unchecked and disabled,
    // and neither the travel nor the range text moves. The first box is cleared at the end of each
    // round.
    for (bool ssrFirst : {true, false}) {
        CheckBox& first = ssrFirst ? e.ckSSR : e.ckNB;
        CheckBox& second = ssrFirst ? e.ckNB : e.ckSSR;
        e.rztrAngle.setPosition(200);
        first.setChecked(true);
        const int travel = e.rztrAngle.position();
        const QString range = e.lbl1.text();

        second.setChecked(true);
        EXPECT_FALSE(second.checked());
        EXPECT_FALSE(second.enabled());
        EXPECT_TRUE(first.checked());
        EXPECT_TRUE(first.enabled());
        EXPECT_EQ(e.rztrAngle.position(), travel);
        EXPECT_EQ(e.lbl1.text(), range);
        first.setChecked(false);
    }
}

TEST_F(RulesTest, NarrowBandOnKind438ChangesOnlyItsBox)
{
    // Only the kind differs from the tests above. No block is shown.
    state.ServoKind = kKind438;
    e.rztrAngle.setPosition(200);
    const QString range = e.lbl1.text();
    e.ckNB.setChecked(true);
    EXPECT_TRUE(e.ckNB.checked());
    EXPECT_EQ(e.rztrAngle.position(), 200);
    EXPECT_TRUE(e.ckSSR.enabled());
    EXPECT_EQ(e.lbl1.text(), range);
    e.ckNB.setChecked(false);
    EXPECT_EQ(e.rztrAngle.position(), 200);
}

TEST_F(RulesTest, OverloadSwitchOnlyEnablesTheLevelEditors)
{
    // The switch changes only the enabled state, so values set while the editors are disabled
    // survive switching it on and off.
    const std::array<LevelEditor*, 6> levels{&e.edtL1PWM, &e.edtL1Time, &e.edtL2PWM,
                                             &e.edtL2Time, &e.edtL3PWM, &e.edtL3Time};
    for (LevelEditor* level : levels) level->setValue(7.25);
    e.ckOLpro.setChecked(true);
    for (LevelEditor* level : levels) EXPECT_TRUE(level->enabled());
    e.ckOLpro.setChecked(false);
    for (LevelEditor* level : levels) {
        EXPECT_FALSE(level->enabled());
        EXPECT_EQ(level->value(), 7.25);
    }
}

}  // namespace
