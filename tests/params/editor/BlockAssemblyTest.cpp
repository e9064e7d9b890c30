/*
 * Tests how BlockEditor assembles kind-850, kind-855 and kind-438 images from the editor's
 * controls. Each test sets controls on the fixture's editor `e`, runs a Build function over a
 * prepared block or record, and checks the bytes written. The cases cover option-flag bits, the
 * encoding of each slider, bytes left alone while a feature is off, and a seeded random check that
 * display followed by assembly changes only the bytes the editor owns.
 */
#include "EditorFixture.h"

#include <random>
#include <set>

namespace {

using AssemblyTest = EditorTest;

TEST_F(AssemblyTest, InversionTogglesTheCompanionBit)
{
    struct Case {
        bool inverted;
        std::uint8_t before, after;
    };
    // Each case gives the low flag bits before and after a build. With inversion on, 0x00 becomes
    // 0x03 while 0x02 and 0x03 stay. With it off, 0x03 becomes 0x00, 0x02 becomes 0x01 and 0x01
    // stays.
    const Case cases[] = {{true, 0x02, 0x02}, {true, 0x03, 0x03}, {true, 0x00, 0x03},
                          {false, 0x03, 0x00}, {false, 0x02, 0x01}, {false, 0x01, 0x01}};
    for (const Case& c : cases) {
        // Every other flag of byte 37 is cleared by the editor's start state.
        e.ckInv.setChecked(c.inverted);
        Block b{};
        b[block850::OptionFlags] = c.before;
        blocks.BuildParameters850(b.data());
        EXPECT_EQ(b[block850::OptionFlags], c.after) << "850 " << int(c.before);

        e.ck1.setChecked(c.inverted);
        Block b855{};
        // The high nibble 0xF0 is set, and must still be there afterwards, which proves the
        // kind-855 build touches only the low bits.
        b855[block855::OptionFlags] = std::uint8_t(0xF0 | c.before);
        blocks.BuildParameters855(b855.data());
        EXPECT_EQ(b855[block855::OptionFlags], 0xF0 | c.after) << "855 " << int(c.before);
    }
}

TEST_F(AssemblyTest, Kind850FieldsFromTheControls)
{
    e.ckSoftStart.setChecked(true);
    e.rztrPPM.setPosition(1);
    e.rztrAngle.setPosition(77);
    e.rztrNeutral.setPosition(-127);
    e.rztrSensi.setPosition(3);
    e.rztrPWM.setPosition(255);
    e.rztrDamping.setPosition(600);
    e.cbbLostPPM.setCurrentIndex(1);
    Block b;
    // Every byte starts at 0xFF, so a byte the build writes with a smaller value stands out
    // against the filler.
    b.fill(0xFF);
    blocks.BuildParameters850(b.data());

    // Preset position 1 gives the pulse words 12862 and 5512, the same upper word as the preset
    // table in the next test.
    EXPECT_EQ(ReadWord(&b[0]), 12862);
    EXPECT_EQ(ReadWord(&b[2]), 5512);
    EXPECT_EQ(b[4], 77);
    EXPECT_EQ(b[5], 77);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[12], 0x40);
    // PWM position 255 is stored as 235, matching the 255-to-235 entry of the power table below.
    EXPECT_EQ(b[15], 235);
    EXPECT_EQ(b[17], 255);
    EXPECT_EQ(b[18], 255);
    EXPECT_EQ(b[19], 255);
    // Damping 600 is 0x0258. It is stored high byte first at each of these four offsets.
    for (std::size_t at : {10, 39, 41, 43}) {
        EXPECT_EQ(b[at], 0x02) << at;
        EXPECT_EQ(b[at + 1], 0x58) << at;
    }
    // Soft start and keep position; overload, input mode and inversion (with its companion) cleared.
    EXPECT_EQ(b[block850::OptionFlags], 0x40 | 0x10);
}

TEST_F(AssemblyTest, Kind850EncodingTables)
{
    // Neutral byte is the position plus 128: -127 gives 1, 0 gives 128 and 127 gives 255.
    const std::pair<int, std::uint8_t> neutral[] = {{-127, 1}, {0, 128}, {127, 255}};
    for (auto [position, byte] : neutral) {
        e.rztrNeutral.setPosition(position);
        Block b{};
        blocks.BuildParameters850(b.data());
        EXPECT_EQ(b[block850::Neutral], byte) << position;
    }
    // In these samples the stored power is the position minus 20, for example 120 gives 100.
    const std::pair<int, std::uint8_t> power[] = {{255, 235}, {100, 80}, {120, 100}};
    for (auto [position, set3] : power) {
        e.rztrPWM.setPosition(position);
        Block b{};
        blocks.BuildParameters850(b.data());
        EXPECT_EQ(b[15], set3) << position;
    }
    // Both lost-signal bits start set, so clearing them is checked as well as setting them. Index
    // -1, where no item is selected, is encoded like item 2.
    const std::pair<int, std::uint8_t> lost[] = {{0, 0x00}, {1, 0x40}, {2, 0x60}, {-1, 0x60}};
    for (auto [item, bits] : lost) {
        e.cbbLostPPM.setCurrentIndex(item);
        Block b{};
        b[block850::OptionFlags] = 0x60;
        blocks.BuildParameters850(b.data());
        EXPECT_EQ(b[block850::OptionFlags] & 0x60, bits) << item;
    }
    const std::pair<int, std::uint16_t> preset[] = {{0, 15312}, {1, 12862}, {2, 11637}};
    for (auto [position, upper] : preset) {
        e.rztrPPM.setPosition(position);
        Block b{};
        blocks.BuildParameters850(b.data());
        EXPECT_EQ(ReadWord(&b[0]), upper) << position;
    }
}

// With overload protection off, the build leaves the level bytes as they were even after a level
// control changed. Turning protection on rewrites them.
TEST_F(AssemblyTest, OverloadOffKeepsTheLevelBytes)
{
    Block b{};
    b[block850::OptionFlags] = option850::OverloadProtection;
    // A distinct value i*3 in each level byte makes any overwrite visible.
    for (std::size_t i = 53; i <= 58; ++i) b[i] = std::uint8_t(i * 3);
    const Block before = b;
    e.ckOLpro.setChecked(false);
    e.edtL1PWM.setValue(100);
    blocks.BuildParameters850(b.data());
    EXPECT_EQ(b[block850::OptionFlags] & option850::OverloadProtection, 0);
    for (std::size_t i = 53; i <= 58; ++i) EXPECT_EQ(b[i], before[i]) << i;

    e.ckOLpro.setChecked(true);
    blocks.BuildParameters850(b.data());
    EXPECT_EQ(b[block850::OptionFlags] & option850::OverloadProtection, option850::OverloadProtection);
    EXPECT_EQ(b[53], 255);
}

// Changing the input mode from narrow band to SANWA SSR also rewrites the pulse words, 6431 and
// 2756 becoming 2878 and 796. Showing the result again checks SSR and gives the SSR range label.
TEST_F(AssemblyTest, NarrowBandBlockWrittenAsSanwaSsr)
{
    Block b{};
    b[block850::OptionFlags] = option850::NarrowBand;
    WriteWord(&b[0], 6431);
    WriteWord(&b[2], 2756);
    b[block850::Travel] = 120;
    // Shown first so the boxes reflect the narrow-band block before the user switches them.
    show850(b);
    e.ckNB.setChecked(false);
    e.ckSSR.setChecked(true);
    blocks.BuildParameters850(b.data());
    EXPECT_EQ(b[block850::OptionFlags] & (option850::NarrowBand | option850::SanwaSsr), option850::SanwaSsr);
    EXPECT_EQ(ReadWord(&b[0]), 2878);
    EXPECT_EQ(ReadWord(&b[2]), 796);

    show850(b);
    EXPECT_TRUE(e.ckSSR.checked());
    EXPECT_FALSE(e.ckNB.checked());
    EXPECT_EQ(e.lbl1.text(), QStringLiteral("PPM Range: 130~470 us"));
}

TEST_F(AssemblyTest, Kind438FieldsFromTheControls)
{
    Record438 r{};
    r[record438::Travel] = 200;
    // 0xCE holds flag bits the editor does not own. The build must keep them while it sets or
    // clears 0x31, the bits behind inversion, narrow band and lost-signal hold.
    r[record438::OptionFlags] = 0xCE;
    show438(r);
    e.rztrAngle.setPosition(140);
    e.rztrDamping.setPosition(5);
    e.rztrPWM.setPosition(250);
    e.ckSoftStart.setChecked(true);
    e.ckInv.setChecked(true);
    e.ckNB.setChecked(true);
    e.cbbLostPPM.setCurrentIndex(1);
    blocks.BuildParameters438(r.data());
    EXPECT_EQ(r[record438::Travel], 140);
    EXPECT_EQ(r[record438::TravelCopy], 140);
    EXPECT_EQ(r[record438::Damping], 5);
    EXPECT_EQ(r[record438::Power], 250);
    // Soft start on is stored as 10 and off as 255.
    EXPECT_EQ(r[record438::SoftStart], 10);
    EXPECT_EQ(r[record438::OptionFlags], 0xCE | 0x31);

    e.ckSoftStart.setChecked(false);
    e.ckInv.setChecked(false);
    e.ckNB.setChecked(false);
    e.cbbLostPPM.setCurrentIndex(0);
    blocks.BuildParameters438(r.data());
    EXPECT_EQ(r[record438::SoftStart], 255);
    EXPECT_EQ(r[record438::OptionFlags], 0xCE);

    // Sensitivity positions 0 to 3 are stored as these four bytes.
    const std::uint8_t sensitivity[] = {14, 28, 52, 78};
    for (int position = 0; position < 4; ++position) {
        e.rztrSensi.setPosition(position);
        blocks.BuildParameters438(r.data());
        EXPECT_EQ(r[record438::Sensitivity], sensitivity[position]) << position;
    }
}

TEST_F(AssemblyTest, Kind855Fields)
{
    e.rztr3.setPosition(2);
    e.rztr2.setPosition(255);
    Block b{};
    blocks.BuildParameters855(b.data());
    EXPECT_EQ(b[block855::Power], 2);
    EXPECT_EQ(b[block855::ProPtlTime], 255);
}

// Display then assembly of arbitrary blocks changes no byte (or bit) the editor does not own.
TEST_F(AssemblyTest, RandomBlocksKeepWhatTheEditorDoesNotOwn)
{
    // Byte offsets the kind-850 build may write. Every other byte must come through the round trip
    // unchanged.
    const std::set<std::size_t> owned850{0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 15, 17, 18, 19, 37,
                                         39, 40, 41, 42, 43, 44, 53, 54, 55, 56, 57, 58};
    const std::set<std::size_t> owned438{1, 2, 6, 8, 9, 10, 12, 13, 14, 15, 16, 17};
    // A fixed seed keeps the 300 rounds reproducible.
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto randomBlock = [&] {
        Block b;
        for (auto& x : b) x = std::uint8_t(byte(random));
        return b;
    };

    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const Block in = randomBlock();
        Block out = in;
        show850(in);
        blocks.BuildParameters850(out.data());
        for (std::size_t i = 0; i < in.size(); ++i)
            if (!owned850.count(i)) {
                ASSERT_EQ(out[i], in[i]) << "kind 850 byte " << i;
            }

        out = in;
        // Switched to kind 855 before its block is shown, as the other kind-855 displays in these
        // tests do.
        state.ServoKind = kKind855;
        blocks.ShowParameters855(in.data());
        blocks.BuildParameters855(out.data());
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (i == block855::Power || i == block855::ProPtlTime) continue;
            // Power and ProPtlTime are free to change. In the option byte only the low two bits
            // are exempt from the masked compare, and the whole-byte check below tightens even
            // that.
            const std::uint8_t mask = i == block855::OptionFlags ? 0xFC : 0xFF;
            ASSERT_EQ(out[i] & mask, in[i] & mask) << "kind 855 byte " << i;
        }
        // Inversion survives the round trip; the companion bit only moves with it.
        EXPECT_EQ(out[block855::OptionFlags], in[block855::OptionFlags]);

        Record438 record;
        // The record takes the block's first bytes, so all three kinds are fed the same random
        // data.
        std::copy_n(in.begin(), record.size(), record.begin());
        Record438 out438 = record;
        show438(record);
        blocks.BuildParameters438(out438.data());
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (owned438.count(i)) continue;
            // Within the kind-438 option byte only the 0xCE bits lie outside the editor's reach.
            const std::uint8_t mask = i == record438::OptionFlags ? 0xCE : 0xFF;
            ASSERT_EQ(out438[i] & mask, record[i] & mask) << "kind 438 byte " << i;
        }
        EXPECT_EQ(out438[record438::OptionFlags], record[record438::OptionFlags]);
    }
}

}  // namespace
