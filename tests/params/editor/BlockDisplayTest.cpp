/*
 * Tests how BlockEditor shows kind-850, 855 and 438 images in the editor. The tests cover slider
 * positions and ranges, check boxes, combo items, labels and row layout, and check that display
 * followed by assembly gives the bytes back. plain850() and plain438() build baseline images
 * inside every range, and tests change one field at a time. Most tests share the fixture's editor
 * and state, so the kind shown before matters. The input-mode test builds a fresh editor for each
 * sequence.
 */
#include "EditorFixture.h"

#include <utility>
#include <vector>

namespace {

using DisplayTest = EditorTest;

// A kind-850 block inside every editor range, on preset 1, without options.
Block plain850()
{
    Block b{};
    // 12862 and 5512 are the pulse words the assembly tests get for preset position 1.
    WriteWord(b.data() + block850::PulseUpper, 12862);
    WriteWord(b.data() + block850::PulseLower, 5512);
    b[block850::Travel] = b[block850::TravelCopy] = 180;
    b[block850::Neutral] = 128;
    b[block850::Sensitivity] = 0x20;
    // Every tuning set gets the same damping and power, so whichever set the selector byte picks
    // shows 300 and 200.
    for (const auto& set : block850::TuningSets) {
        WriteWord(b.data() + set.damping, 300);
        b[set.power] = 200;
    }
    return b;
}

Record438 plain438()
{
    Record438 r{};
    r[record438::Travel] = r[record438::TravelCopy] = 200;
    r[record438::Damping] = 40;
    r[record438::Power] = 180;
    r[record438::Sensitivity] = 28;
    // 255 is the value the kind-438 build writes for soft start off.
    r[record438::SoftStart] = 255;
    return r;
}

// A servo may hold values beyond the bars (another tool, a file's whole setup): they are shown
// as held, user input may come back to them, and the next servo shown narrows the bars again.
TEST_F(DisplayTest, Kind850ShowsHeldValuesBeyondTheBars)
{
    // Damping 700 lies above the bar's editor maximum of 600, and travel 0 below its minimum of 1.
    Block b = plain850();
    WriteWord(b.data() + block850::TuningSets[0].damping, 700);
    b[block850::Travel] = 0;
    show850(b);
    EXPECT_EQ(e.rztrDamping.position(), 700);
    EXPECT_EQ(e.rztrAngle.position(), 0);
    EXPECT_EQ(e.lbl4.text(), QStringLiteral("Damping Factor: 700"));
    // lowest() and highest() widen to take in the held value, while min() and max() keep the
    // editor's own range.
    EXPECT_EQ(std::make_pair(e.rztrDamping.lowest(), e.rztrDamping.highest()), std::make_pair(50, 700));
    EXPECT_EQ(std::make_pair(e.rztrDamping.min(), e.rztrDamping.max()), std::make_pair(50, 600));

    // A drag past the held value stops at 700. After moving away, the user can still come back to
    // 700.
    e.rztrDamping.setPosition(800);
    EXPECT_EQ(e.rztrDamping.position(), 700);
    e.rztrDamping.setPosition(300);
    e.rztrDamping.setPosition(700);
    EXPECT_EQ(e.rztrDamping.position(), 700);

    // A block inside every range narrows lowest() and highest() again, so 700 is clamped to 600
    // afterwards.
    show850(plain850());
    EXPECT_EQ(e.rztrDamping.highest(), 600);
    EXPECT_EQ(e.rztrAngle.lowest(), 1);
    e.rztrDamping.setPosition(700);
    EXPECT_EQ(e.rztrDamping.position(), 600);
}

// Showing 850 first proves the kind-438 display replaces the kind-850 ranges rather than
// inheriting them.
TEST_F(DisplayTest, Kind438HasItsOwnRanges)
{
    show850(plain850());
    Record438 r = plain438();
    r[record438::Travel] = 100;
    r[record438::Damping] = 120;
    show438(r);
    // Travel 100 is below the kind-438 minimum of 130 and damping 120 above its maximum of 100,
    // yet both are shown as held.
    EXPECT_EQ(e.rztrAngle.min(), 130);
    EXPECT_EQ(e.rztrAngle.position(), 100);
    EXPECT_EQ(e.rztrDamping.max(), 100);
    EXPECT_EQ(e.rztrDamping.position(), 120);
    EXPECT_EQ(e.edtL1Time.max(), 19.6);
    show438(plain438());
    // An in-range record narrows the widened bounds back to the kind-438 range.
    EXPECT_EQ(std::make_pair(e.rztrAngle.lowest(), e.rztrDamping.highest()), std::make_pair(130, 100));
}

// Every byte a bar's field can hold comes back from display and assembly as it was.
TEST_F(DisplayTest, EveryBarByteSurvivesDisplayAndAssembly)
{
    const block850::TuningSet& set = block850::TuningSets[0];
    // Each value from 0 to 255 goes into the bar fields of all three kinds and must come back byte
    // for byte.
    for (int v = 0; v < 256; ++v) {
        Block b = plain850();
        b[block850::Travel] = b[block850::TravelCopy] = std::uint8_t(v);
        b[block850::Neutral] = std::uint8_t(v);
        b[set.power] = std::uint8_t(v);
        // v*257 puts v in both bytes of the word, for example 3*257 is 0x0303.
        WriteWord(b.data() + set.damping, std::uint16_t(v * 257));
        show850(b);
        Block out = b;
        blocks.BuildParameters850(out.data());
        for (std::size_t i : {block850::Travel, block850::Neutral, set.power, set.damping, set.damping + 1})
            ASSERT_EQ(int(out[i]), int(b[i])) << "kind 850, byte " << i << ", value " << v;

        Record438 r = plain438();
        r[record438::Travel] = r[record438::TravelCopy] = std::uint8_t(v);
        r[record438::Damping] = r[record438::Power] = std::uint8_t(v);
        show438(r);
        Record438 out438 = r;
        blocks.BuildParameters438(out438.data());
        for (std::size_t i : {record438::Travel, record438::Damping, record438::Power})
            ASSERT_EQ(int(out438[i]), int(r[i])) << "kind 438, byte " << i << ", value " << v;

        Block b855{};
        b855[block855::Power] = b855[block855::ProPtlTime] = std::uint8_t(v);
        state.ServoKind = kKind855;
        blocks.ShowParameters855(b855.data());
        Block out855 = b855;
        blocks.BuildParameters855(out855.data());
        for (std::size_t i : {block855::Power, block855::ProPtlTime})
            ASSERT_EQ(int(out855[i]), int(b855[i])) << "kind 855, byte " << i << ", value " << v;
    }
}

TEST_F(DisplayTest, RangesChangeInTheirOrderAndComeBack)
{
    using Ranges = std::vector<std::pair<int, int>>;
    Ranges damping, travel;
    // Every rangeChanged signal is recorded, so the order of bound changes can be checked.
    QObject::connect(&e.rztrDamping, &TrackBar::rangeChanged, [&](int lo, int hi) { damping.emplace_back(lo, hi); });
    QObject::connect(&e.rztrAngle, &TrackBar::rangeChanged, [&](int lo, int hi) { travel.emplace_back(lo, hi); });
    show438(plain438());
    show850(plain850());
    // The damping maximum changes before its minimum, the travel minimum before its maximum.
    EXPECT_EQ(damping, (Ranges{{50, 100}, {5, 100}, {5, 600}, {50, 600}}));
    EXPECT_EQ(travel, (Ranges{{130, 255}, {130, 255}, {1, 255}, {1, 255}}));
    EXPECT_EQ(e.rztrAngle.min(), 1);
    EXPECT_EQ(e.rztrAngle.max(), 255);
    // The kind-850 time maximum of 10.5 is back after the kind-438 display.
    EXPECT_EQ(e.edtL3Time.max(), 10.5);
}

TEST_F(DisplayTest, NeutralSensitivityAndLostSignalDecode)
{
    struct Case {
        std::uint8_t neutral, sensitivity, flags;
        int neutralPos, sensiPos, lostItem;
    };
    // Neutral position is the byte minus 128, so 0 gives -128 and 255 gives 127. For lost signal,
    // 0x40 picks item 1, 0x60 item 2, and 0x20 alone item 0.
    const Case cases[] = {
        {0, 0x25, 0x00, -128, 1, 0},
        {128, 0x05, 0x40, 0, 0, 1},
        {255, 0xF0, 0x60, 127, 3, 2},
        {1, 0x15, 0x20, -127, 0, 0},  // bit 5 alone is Release
        {129, 0x3F, 0x00, 1, 2, 0},
    };
    for (const Case& c : cases) {
        Block b = plain850();
        b[block850::Neutral] = c.neutral;
        b[block850::Sensitivity] = c.sensitivity;
        b[block850::OptionFlags] = c.flags;
        show850(b);
        EXPECT_EQ(e.rztrNeutral.position(), c.neutralPos) << int(c.neutral);
        EXPECT_EQ(e.rztrSensi.position(), c.sensiPos) << int(c.sensitivity);
        EXPECT_EQ(e.cbbLostPPM.currentIndex(), c.lostItem) << int(c.flags);
    }
}

TEST_F(DisplayTest, Kind438SensitivitySoftStartAndFlags)
{
    struct Case {
        std::uint8_t sensitivity, softStart, flags;
        int sensiPos;
        bool soft, inv, nb;
        int lostItem;
    };
    // Sensitivity bytes 0 and 14 give position 0, 15 and 28 give 1, 52 gives 2, and 53 gives 3.
    // Soft start is checked for bytes 0, 9 and 10 but not 11 or 255. Flag 0x01 checks inversion,
    // 0x10 narrow band, and 0x20 picks lost-signal item 1, while 0xCE checks nothing.
    const Case cases[] = {
        {0, 10, 0x31, 0, true, true, true, 1},
        {14, 11, 0x00, 0, false, false, false, 0},
        {15, 0, 0x20, 1, true, false, false, 1},
        {28, 255, 0x10, 1, false, false, true, 0},
        {52, 9, 0x01, 2, true, true, false, 0},
        {53, 255, 0xCE, 3, false, false, false, 0},
    };
    for (const Case& c : cases) {
        Record438 r = plain438();
        r[record438::Sensitivity] = c.sensitivity;
        r[record438::SoftStart] = c.softStart;
        r[record438::OptionFlags] = c.flags;
        show438(r);
        SCOPED_TRACE(int(c.sensitivity));
        EXPECT_EQ(e.rztrSensi.position(), c.sensiPos);
        EXPECT_EQ(e.ckSoftStart.checked(), c.soft);
        EXPECT_EQ(e.ckInv.checked(), c.inv);
        EXPECT_EQ(e.ckNB.checked(), c.nb);
        EXPECT_EQ(e.cbbLostPPM.currentIndex(), c.lostItem);
    }
    // The fields no case touches keep their plain438 values throughout.
    EXPECT_EQ(e.rztrAngle.position(), 200);
    EXPECT_EQ(e.rztrDamping.position(), 40);
    EXPECT_EQ(e.rztrPWM.position(), 180);
}

TEST_F(DisplayTest, InputModesAndPreset)
{
    struct Case {
        std::uint8_t flags;
        std::uint16_t upper;
        bool nb, ssr;
        int preset;
        const char* range;
    };
    // Flag 0x08 is narrow band and 0x04 SANWA SSR, and narrow band wins when both are set. With
    // neither, the upper pulse word picks preset 0, 1 or 2. The range label follows the mode or
    // preset chosen.
    const Case cases[] = {
        {0x08, 6431, true, false, -1, "PPM Range: 450~1050 us"},
        {0x04, 2878, false, true, -1, "PPM Range: 130~470 us"},
        {0x0C, 6431, true, false, -1, "PPM Range: 450~1050 us"},  // narrow band takes precedence
        {0x00, 15312, false, false, 0, "PPM Range: 500~2500 us"},
        {0x00, 12862, false, false, 1, "PPM Range: 900~2100 us"},
        {0x00, 11637, false, false, 2, "PPM Range: 1100~1900 us"},
    };
    for (const Case& c : cases) {
        Block b = plain850();
        b[block850::OptionFlags] = c.flags;
        WriteWord(b.data() + block850::PulseUpper, c.upper);
        show850(b);
        SCOPED_TRACE(c.range);
        EXPECT_EQ(e.ckNB.checked(), c.nb);
        EXPECT_EQ(e.ckSSR.checked(), c.ssr);
        // Each box is disabled while the other one is checked.
        EXPECT_EQ(e.ckNB.enabled(), !c.ssr);
        EXPECT_EQ(e.ckSSR.enabled(), !c.nb);
        if (c.preset >= 0) {
            EXPECT_EQ(e.rztrPPM.position(), c.preset);
        }
        EXPECT_EQ(e.lbl1.text(), QString::fromLatin1(c.range));
        // For kind 850 the preset bar and its label are hidden in every case, whatever the label
        // text says.
        EXPECT_FALSE(e.rztrPPM.visible());
        EXPECT_FALSE(e.lbl1.visible());
        EXPECT_EQ(e.rztrAngle.position(), 180);  // the stored travel, whatever the rules did
    }
}

TEST_F(DisplayTest, NarrowBandAfterSanwaSsr)
{
    Block ssr = plain850();
    ssr[block850::OptionFlags] = option850::SanwaSsr;
    ssr[block850::Travel] = 90;
    // The SSR block leaves SSR checked and narrow band disabled. The next display must undo both.
    show850(ssr);
    Block nb = plain850();
    nb[block850::OptionFlags] = option850::NarrowBand;
    nb[block850::Travel] = 222;
    show850(nb);
    EXPECT_TRUE(e.ckNB.checked());
    EXPECT_FALSE(e.ckSSR.checked());
    // SSR stays disabled because narrow band is now checked, and travel and its label come from
    // the new block.
    EXPECT_FALSE(e.ckSSR.enabled());
    EXPECT_EQ(e.rztrAngle.position(), 222);
    EXPECT_EQ(e.lbl2.text(), QStringLiteral("Travel Range: 222"));
}

// Narrow band and SANWA SSR after any order of displays, also across kinds and after the user
// switched Narrow Band on a kind-438 servo (where its rule does nothing): at most one box is
// checked, the other one is disabled while one is, both are usable while none is, and the boxes
// show and assemble the mode of the block last shown.
TEST_F(DisplayTest, InputModeBoxesStaySoundOverKindSequences)
{
    enum class Mode { None, NarrowBand, SanwaSsr };
    struct Step {
        int kind;        // 850 or 438: a block of that kind with this mode is shown
        Mode mode;
        bool byUser = false;  // instead, the user sets Narrow Band to this mode on the kind shown
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"NB, 438, none", {{850, Mode::NarrowBand}, {438, Mode::None}, {850, Mode::None}}},
        {"SSR, 438 NB", {{850, Mode::SanwaSsr}, {438, Mode::NarrowBand}}},
        {"SSR, 438 NB, NB", {{850, Mode::SanwaSsr}, {438, Mode::NarrowBand}, {850, Mode::NarrowBand}}},
        {"SSR, 438 NB, SSR", {{850, Mode::SanwaSsr}, {438, Mode::NarrowBand}, {850, Mode::SanwaSsr}}},
        {"SSR, 438, SSR", {{850, Mode::SanwaSsr}, {438, Mode::None}, {850, Mode::SanwaSsr}}},
        {"NB, 438 NB, SSR", {{850, Mode::NarrowBand}, {438, Mode::NarrowBand}, {850, Mode::SanwaSsr}}},
        {"438 NB, 438, none", {{438, Mode::NarrowBand}, {438, Mode::None}, {850, Mode::None}}},
        {"438, user NB, NB",
         {{438, Mode::None}, {438, Mode::NarrowBand, true}, {850, Mode::NarrowBand}}},
        {"SSR, 438, user NB, none",
         {{850, Mode::SanwaSsr}, {438, Mode::None}, {438, Mode::NarrowBand, true}, {850, Mode::None}}},
        {"850 only", {{850, Mode::SanwaSsr}, {850, Mode::NarrowBand}, {850, Mode::None}, {850, Mode::SanwaSsr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterEditor fresh;  // each sequence starts from the editor as the program starts
        EditorRules freshRules{fresh, state};
        BlockEditor freshBlocks{fresh, shown};
        int index = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(index++);
            const bool nb = step.mode == Mode::NarrowBand;
            const bool ssr = step.mode == Mode::SanwaSsr;
            // A user step only switches the narrow-band box on the editor as it stands. No block
            // is shown and nothing is checked for it.
            if (step.byUser) {
                fresh.ckNB.setChecked(nb);
                continue;
            }
            std::uint8_t flags = 0;
            if (step.kind == 850) {
                Block b = plain850();
                b[block850::OptionFlags] = flags = std::uint8_t((nb ? option850::NarrowBand : 0) |
                                                                (ssr ? option850::SanwaSsr : 0));
                b[block850::Travel] = 77;
                state.ServoKind = kKind850;
                freshBlocks.ShowParameters850(b.data());
                // Building right after the display must give back exactly the mode bits that were
                // shown.
                freshBlocks.BuildParameters850(b.data());
                EXPECT_EQ(b[block850::OptionFlags], flags);
                EXPECT_TRUE(fresh.ckSSR.visible());
            } else {
                Record438 r = plain438();
                // Kind-438 records have no SSR bit, so only narrow band can be set.
                r[record438::OptionFlags] = flags = nb ? record438::NarrowBand : 0;
                r[record438::Travel] = 177;
                state.ServoKind = kKind438;
                freshBlocks.ShowParameters438(r.data());
                freshBlocks.BuildParameters438(r.data());
                EXPECT_EQ(r[record438::OptionFlags], flags);
            }
            EXPECT_EQ(fresh.ckNB.checked(), nb);
            EXPECT_EQ(fresh.ckSSR.checked(), ssr);
            EXPECT_TRUE(fresh.ckNB.visible());
            // The box that is on can be turned off; the other one is out of reach.
            EXPECT_EQ(fresh.ckNB.enabled(), !fresh.ckSSR.checked());
            EXPECT_EQ(fresh.ckSSR.enabled(), !fresh.ckNB.checked());
            // The two kinds use different travels, 77 and 177, so a display that left stale values
            // would show up here.
            EXPECT_EQ(fresh.rztrAngle.position(), step.kind == 850 ? 77 : 177);
        }
    }
}

TEST_F(DisplayTest, RowsListAndSwitchesPerKind)
{
    show850(plain850());
    EXPECT_TRUE(e.rztrNeutral.visible());
    EXPECT_TRUE(e.lbl6.visible());
    // Kind-850 rows are stacked 29 pixels apart from kRowTop, with the neutral row in place.
    EXPECT_EQ(e.lbl4.top(), kRowTop + 58);
    EXPECT_EQ(e.rztrPWM.top(), kRowTop + 87);
    EXPECT_EQ(e.rztrSensi.top(), kRowTop + 116);
    EXPECT_EQ(e.cbbLostPPM.count(), 3);

    Record438 r = plain438();
    r[record438::OptionFlags] = record438::LostSignalHold;
    // Kind 438 hides the neutral row and lifts the later rows by one step. It offers two
    // lost-signal items and hides the SSR and overload boxes.
    show438(r);
    EXPECT_FALSE(e.rztrNeutral.visible());
    EXPECT_FALSE(e.lbl6.visible());
    EXPECT_EQ(e.rztrDamping.top(), kRowTop + 29);
    EXPECT_EQ(e.lbl3.top(), kRowTop + 58);
    EXPECT_EQ(e.lbl5.top(), kRowTop + 87);
    EXPECT_EQ(e.cbbLostPPM.items(), (QStringList{"Release", "Keep Position"}));
    EXPECT_FALSE(e.ckSSR.visible());
    // The overload box is kept checked while hidden and disabled, so the level edits stay enabled
    // for kind 438.
    EXPECT_TRUE(e.ckOLpro.checked());
    EXPECT_FALSE(e.ckOLpro.enabled());
    EXPECT_FALSE(e.ckOLpro.visible());
    EXPECT_TRUE(e.edtL1PWM.enabled());
    EXPECT_TRUE(e.edtL3Time.enabled());

    Block b = plain850();
    b[block850::OptionFlags] = option850::LostSignalHold | option850::LostSignalNeutral;
    // Back on kind 850, the third lost-signal item returns and the overload box follows the block,
    // which here leaves protection off.
    show850(b);
    EXPECT_EQ(e.cbbLostPPM.items(), (QStringList{"Release", "Keep Position", "Go Neutral Position"}));
    EXPECT_EQ(e.cbbLostPPM.currentIndex(), 2);
    EXPECT_TRUE(e.ckSSR.visible());
    EXPECT_TRUE(e.ckOLpro.visible());
    EXPECT_TRUE(e.ckOLpro.enabled());
    EXPECT_FALSE(e.ckOLpro.checked());
    // With protection off, the kind-850 level edits are disabled.
    EXPECT_FALSE(e.edtL1PWM.enabled());
}

TEST_F(DisplayTest, EveryKindsDisplayFillsTheEditor)
{
    for (const std::int32_t kind : {kKind850, kKind855, kKind438}) {
        SCOPED_TRACE(kind);
        ShownServo fresh;
        ParameterEditor editor;
        BlockEditor display{editor, fresh};
        int changes = 0;
        // Counts changed signals, so filling the editor is shown to be announced exactly once.
        QObject::connect(&fresh, &ShownServo::changed, [&changes] { ++changes; });
        const Block block = plain850();
        const Record438 record = plain438();
        // Kind 438 reads a record. Kinds 850 and 855 read the same block.
        const std::uint8_t* image = kind == kKind438 ? record.data() : block.data();
        display.ShowParameters(kind, image);
        EXPECT_TRUE(fresh.editorFilled());
        EXPECT_EQ(changes, 1);
        display.ShowParameters(kind, image);
        EXPECT_EQ(changes, 1) << "a filled editor stays filled without news";
    }
}

TEST_F(DisplayTest, OverloadOffKeepsThePreviousLevels)
{
    Block on = plain850();
    on[block850::OptionFlags] = option850::OverloadProtection;
    // A distinct value 40+i in each level byte, so the stored levels can be told apart.
    for (std::size_t i = block850::Overload1Power; i <= block850::Overload3Time; ++i) on[i] = std::uint8_t(40 + i);
    show850(on);
    EXPECT_TRUE(e.edtL2Time.enabled());
    const double power2 = e.edtL2PWM.value();
    const double time3 = e.edtL3Time.value();

    // With protection off the level edits are disabled but keep the values shown before.
    show850(plain850());
    EXPECT_FALSE(e.ckOLpro.checked());
    EXPECT_FALSE(e.edtL2Time.enabled());
    EXPECT_EQ(e.edtL2PWM.value(), power2);
    EXPECT_EQ(e.edtL3Time.value(), time3);

    // A kind-438 time above the kind-850 maximum survives the range change unclamped.
    Record438 r = plain438();
    r[record438::Overload1Time] = 255;
    show438(r);
    show850(plain850());
    EXPECT_EQ(e.edtL1Time.max(), 10.5);
    // 255 * 0.077 is 19.635. It is kept even though the kind-850 maximum is now 10.5.
    EXPECT_EQ(e.edtL1Time.value(), 255 * 0.077);
}

TEST_F(DisplayTest, TuningSetSelectedByByte38)
{
    Block b = plain850();
    b[block850::TuningSets[1].power] = 222;
    WriteWord(b.data() + block850::TuningSets[1].damping, 444);
    show850(b);
    // plain850 leaves the selector byte 0, so the first tuning set's 200 and 300 are shown.
    EXPECT_EQ(e.rztrPWM.position(), 200);
    EXPECT_EQ(e.rztrDamping.position(), 300);
    // 0xC0 in the selector makes the display show the second set's 222 and 444.
    b[block850::TuningSelect] = 0xC0;
    show850(b);
    EXPECT_EQ(e.rztrPWM.position(), 222);
    EXPECT_EQ(e.rztrDamping.position(), 444);
}

TEST_F(DisplayTest, Kind855LeavesTheFirstPage)
{
    show850(plain850());
    const QString travel = e.lbl2.text();
    Block b{};
    b[block855::OptionFlags] = 0x02;
    b[block855::Power] = 153;
    b[block855::ProPtlTime] = 255;
    state.ServoKind = kKind855;
    blocks.ShowParameters855(b.data());
    EXPECT_TRUE(e.ck1.checked());
    // Power 153 of 255 is shown as 60.0 %, and ProPTL 255 in tenths as 25.5 s. Option bit 0x02
    // checks ck1.
    EXPECT_EQ(e.lbl13.text(), QStringLiteral("PWM Power: 60.0 %"));
    EXPECT_EQ(e.lbl12.text(), QStringLiteral("ProPTL: 25.5 s"));
    // The travel label and bar keep the kind-850 values, because the kind-855 display does not
    // rewrite them.
    EXPECT_EQ(e.lbl2.text(), travel);
    EXPECT_EQ(e.rztrAngle.position(), 180);
}

}  // namespace
