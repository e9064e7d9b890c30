/*
 * Translates servo parameter bytes to editor controls and back for kinds 850, 855 and 438. Each
 * Show function opens a Fill first, so every control it moves raises its change while filling() is
 * true, and the filled listener runs once when the function returns. Each Show function also sets
 * its kind's rows and ranges before any value, since range changes re-clamp positions. Each Build
 * function reads the controls and writes only the bytes they own into the caller's block, starting
 * from the stored flag byte so that unowned bits stay. ShowParameters and BuildParameters pick the
 * function by kind, and ShowOwnParameters may display twice.
 */
#include "params/editor/BlockEditor.h"

#include "params/editor/EditorRules.h"
#include "params/editor/LevelUnits.h"
#include "memory/DirectionBit.h"
#include "memory/MemoryMap.h"
#include "memory/PulseRange.h"

#include <algorithm>
#include <array>

namespace {

// Vertical distance between parameter rows; placeRows moves each row one pitch below the last.
constexpr int kRowPitch = 29;

// Third lost-signal item. Kind 850 appends it while the list holds two items and kind 438 deletes
// item 2, so each display leaves the list with its own kind's items.
const QString kGoNeutralItem = QStringLiteral("Go Neutral Position");

// Kind-438 sensitivity values written for positions 0 to 3; a read value up to the first three
// selects their position, anything above selects the last.
constexpr std::array<std::uint8_t, 4> kSensitivity438{14, 28, 52, 78};

// Lost-signal items of the list.
constexpr int kLostRelease = 0;
constexpr int kLostKeep = 1;
// Index 2 exists only while the kind-850 item is in the list.
constexpr int kLostNeutral = 2;

// The three overload levels: the editors of one level and where the level sits in a record.
struct LevelSlots {
    LevelEditor& power;
    LevelEditor& time;
    std::size_t powerOffset;
    std::size_t timeOffset;
};

// Offsets advance by two per level: level 2 sits at power1 + 2 and time1 + 2, and level 3 at + 4.
std::array<LevelSlots, 3> levelSlots(ParameterEditor& e, std::size_t power1, std::size_t time1)
{
    // Each level holds a power byte followed by its time byte.
    return {{{e.edtL1PWM, e.edtL1Time, power1, time1},
             {e.edtL2PWM, e.edtL2Time, power1 + 2, time1 + 2},
             {e.edtL3PWM, e.edtL3Time, power1 + 4, time1 + 4}}};
}

// Reads six bytes, from power1 and time1 up to their + 4 offsets, and converts them into the
// editors' percent and seconds.
void showLevels(ParameterEditor& e, const std::uint8_t* record, std::size_t power1, std::size_t time1,
                const LevelTimeUnit& unit)
{
    for (const LevelSlots& level : levelSlots(e, power1, time1)) {
        level.power.setValue(levelPercentFromByte(record[level.powerOffset]));
        level.time.setValue(levelSecondsFromByte(unit, record[level.timeOffset]));
    }
}

// The inverse of showLevels: it writes the six level bytes from the editors and leaves every other
// byte as it was.
void buildLevels(ParameterEditor& e, std::uint8_t* record, std::size_t power1, std::size_t time1,
                 const LevelTimeUnit& unit)
{
    for (const LevelSlots& level : levelSlots(e, power1, time1)) {
        record[level.powerOffset] = levelByteFromPercent(level.power.value());
        record[level.timeOffset] = levelByteFromSeconds(unit, level.time.value());
    }
}

// The kind's time unit goes with its maximum: the editors step by the kind's bytes.
void setLevelTimes(ParameterEditor& e, const LevelTimeUnit& unit, double max)
{
    for (LevelEditor* editor : {&e.edtL1Time, &e.edtL2Time, &e.edtL3Time}) {
        editor->setScale({&unit});
        editor->setMax(max);
    }
}

// Damping, PWM power and sensitivity rows, from row `firstRow` below the travel-range row.
void placeRows(ParameterEditor& e, int base, int firstRow)
{
    const std::array<std::pair<Caption*, TrackBar*>, 3> rows{
        {{&e.lbl4, &e.rztrDamping}, {&e.lbl3, &e.rztrPWM}, {&e.lbl5, &e.rztrSensi}}};
    // With base 100 and firstRow 2 the rows land at 158, 187 and 216. Kind 438 hides lbl6 and
    // rztrNeutral and passes 1, so each of its rows sits one pitch higher.
    int top = base + firstRow * kRowPitch;
    for (auto [caption, bar] : rows) {
        caption->setTop(top);
        bar->setTop(top);
        top += kRowPitch;
    }
}

// Narrow band and SANWA SSR exclude each other: a box is usable only while the other is off. The
// rules keep this on every change, but a display raises no change for a box that already holds
// its value, and on kind 438 the Narrow Band rule does nothing, so every display settles it.
void settleInputModes(ParameterEditor& e)
{
    e.ckNB.setEnabled(!e.ckSSR.checked());
    e.ckSSR.setEnabled(!e.ckNB.checked());
}

std::uint8_t lowByte(int value)
{
    // Keeps only the low eight bits: 300 gives 44, and -1 gives 255.
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t withBit(std::uint8_t flags, std::uint8_t mask, bool set)
{
    // Sets or clears only the bits of mask: flags 0x05 with mask 0x04 and set false give 0x01.
    return static_cast<std::uint8_t>(set ? flags | mask : flags & ~mask);
}

}  // namespace

// One display, from its first control to its last.
class BlockEditor::Fill {
public:
    // Marks the editor as filled and raises filling_ before any control moves, so every change the
    // display raises counts as one step of the fill.
    explicit Fill(BlockEditor& blocks) : blocks_(blocks)
    {
        blocks_.shown_.setEditorFilled();
        blocks_.filling_ = true;
    }
    ~Fill()
    {
        // filling_ drops before the listener runs, so the listener sees filling() as false.
        blocks_.filling_ = false;
        if (blocks_.filledListener_) blocks_.filledListener_();
    }
    Fill(const Fill&) = delete;
    Fill& operator=(const Fill&) = delete;

private:
    BlockEditor& blocks_;
};

BlockEditor::BlockEditor(ParameterEditor& editor, ShownServo& shown) : editor_(editor), shown_(shown) {}

void BlockEditor::ShowParameters850(const std::uint8_t* block)
{
    // Declared first so that it lives until the last control below is set; its destructor then
    // calls the filled listener once.
    const Fill fill(*this);
    ParameterEditor& e = editor_;
    const std::uint8_t flags = block[block850::OptionFlags];

    e.lbl6.setVisible(true);
    e.rztrNeutral.setVisible(true);
    placeRows(e, ParamRowTop, 2);

    // Ranges come before values. setMin and setMax drop any range an earlier showPosition widened
    // and re-clamp the current position.
    e.rztrDamping.setMax(600);
    e.rztrDamping.setMin(50);
    e.ckSSR.setVisible(true);
    e.ckOLpro.setEnabled(true);
    e.ckOLpro.setVisible(true);

    setLevelTimes(e, kLevelTime850, 10.5);
    e.rztrAngle.setMin(1);
    e.rztrAngle.setMax(255);

    // Adds the go-neutral item only while the list holds two items, so repeated displays never add
    // it twice.
    if (e.cbbLostPPM.count() == 2) e.cbbLostPPM.appendItem(kGoNeutralItem);

    e.ckSoftStart.setChecked(flags & option850::SoftStart);

    // The option rules these changes run may rescale the travel range; it is set from the
    // block further down.
    if (flags & option850::NarrowBand) {
        // Clears the other box before checking this one, so the two are never both checked between
        // steps.
        e.ckSSR.setChecked(false);
        e.ckNB.setChecked(true);
        e.rztrPPM.setVisible(false);
        e.lbl1.setText(PpmRangeCaption(kNarrowBandRange));
    } else if (flags & option850::SanwaSsr) {
        e.ckNB.setChecked(false);
        e.ckSSR.setChecked(true);
        e.rztrPPM.setVisible(false);
        e.lbl1.setText(PpmRangeCaption(kSanwaSsrRange));
    } else {
        e.ckSSR.setChecked(false);
        e.ckNB.setChecked(false);
        e.rztrPPM.setVisible(false);
        // The preset bar stays hidden but takes the preset matching the block's upper pulse word;
        // the assembly writes that preset back when neither box is checked.
        e.rztrPPM.setPosition(PpmPresetOf(ReadWord(block + block850::PulseUpper)));
    }
    settleInputModes(e);

    e.ckInv.setChecked(flags & option850::Inversion);

    if (flags & option850::OverloadProtection) {
        e.ckOLpro.setChecked(true);
        e.setLevelEditorsEnabled(true);
        showLevels(e, block, block850::Overload1Power, block850::Overload1Time, kLevelTime850);
    } else {
        e.ckOLpro.setChecked(false);
        // With protection off, the level editors keep whatever they held before; ShowOwnParameters
        // loads the block's own levels into them first.
        e.setLevelEditorsEnabled(false);
    }

    // With hold clear the result is Release, whatever the neutral bit says. Hold with neutral
    // gives Go Neutral, and hold alone gives Keep.
    int lost = kLostRelease;
    if (flags & option850::LostSignalHold)
        lost = (flags & option850::LostSignalNeutral) ? kLostNeutral : kLostKeep;
    e.cbbLostPPM.setCurrentIndex(lost);
    // Shown rather than set, so a byte outside 1 to 255, such as 0, widens the bar's range instead
    // of being clamped.
    e.rztrAngle.showPosition(block[block850::Travel]);
    // The neutral byte is stored offset by 128: byte 128 shows as 0 and byte 100 as -28. The
    // assembly adds 128 back.
    e.rztrNeutral.showPosition(block[block850::Neutral] - 128);

    // Uses the upper nibble only: byte 0x35 gives code 3 and position 2. Codes 0 and 1 both give
    // position 0, which the assembly writes as 0x10.
    const int code = block[block850::Sensitivity] >> 4;
    e.rztrSensi.setPosition(code <= 1 ? 0 : code - 1);

    // The select bit chooses set 1 or set 0 for display; the assembly writes the same power and
    // damping to every set.
    const block850::TuningSet& shown =
        block850::TuningSets[(block[block850::TuningSelect] & block850::TuningSelectSet1) ? 1 : 0];
    e.rztrPWM.showPosition(block[shown.power]);
    e.rztrDamping.showPosition(ReadWord(block + shown.damping));
}

void BlockEditor::ShowParameters855(const std::uint8_t* block)
{
    const Fill fill(*this);
    ParameterEditor& e = editor_;
    // Tests kind 855's flag byte with the kind-850 inversion mask; this kind changes no layout or
    // range.
    e.ck1.setChecked(block[block855::OptionFlags] & option850::Inversion);
    e.rztr3.showPosition(block[block855::Power]);
    e.rztr2.showPosition(block[block855::ProPtlTime]);
}

void BlockEditor::ShowParameters438(const std::uint8_t* record)
{
    const Fill fill(*this);
    ParameterEditor& e = editor_;
    const std::uint8_t flags = record[record438::OptionFlags];

    e.lbl6.setVisible(false);
    e.rztrNeutral.setVisible(false);
    placeRows(e, ParamRowTop, 1);

    e.rztrDamping.setMax(100);
    e.rztrDamping.setMin(5);
    // Kind 438 has no SANWA SSR mode. Its rule may rescale the travel range, set further down.
    e.ckSSR.setChecked(false);
    e.ckSSR.setVisible(false);
    e.ckOLpro.setEnabled(false);
    e.ckOLpro.setVisible(false);

    // Deletes the go-neutral item. If it was selected, the list falls back to no selection until
    // the lost-signal index is set below.
    if (e.cbbLostPPM.count() == 3) e.cbbLostPPM.deleteItem(2);

    setLevelTimes(e, kLevelTime438, 19.6);

    // Travel bytes below 130 still show, because showPosition widens the range.
    e.rztrAngle.setMin(130);
    e.rztrAngle.setMax(255);
    e.rztrAngle.showPosition(record[record438::Travel]);
    e.rztrDamping.showPosition(record[record438::Damping]);
    e.rztrPWM.showPosition(record[record438::Power]);

    const std::uint8_t sensitivity = record[record438::Sensitivity];
    // Searches only the first three limits, so anything above 52 takes the last position. For
    // example, 30 gives position 2, 100 gives 3, and 14 or less gives 0.
    const auto position = std::find_if(kSensitivity438.begin(), kSensitivity438.end() - 1,
                                       [sensitivity](std::uint8_t limit) { return sensitivity <= limit; });
    e.rztrSensi.setPosition(int(position - kSensitivity438.begin()));

    // A soft-start byte of 10 or less counts as on; the assembly writes 10 for on and 255 for off.
    e.ckSoftStart.setChecked(record[record438::SoftStart] <= 10);
    e.ckInv.setChecked(flags & record438::Inversion);
    e.ckNB.setChecked(flags & record438::NarrowBand);
    settleInputModes(e);
    e.cbbLostPPM.setCurrentIndex((flags & record438::LostSignalHold) ? kLostKeep : kLostRelease);

    // Kind 438 has no overload switch: its levels always apply, so their editors stay enabled.
    e.ckOLpro.setChecked(true);
    e.ckOLpro.setEnabled(false);

    showLevels(e, record, record438::Overload1Power, record438::Overload1Time, kLevelTime438);
}

void BlockEditor::BuildParameters850(std::uint8_t* block)
{
    ParameterEditor& e = editor_;
    // Starts from the block's own flag byte so that bits the editor does not own survive.
    std::uint8_t flags = block[block850::OptionFlags];

    flags = withBit(flags, option850::SoftStart, e.ckSoftStart.checked());

    // Narrow band wins if both boxes are checked. Each branch also writes its matching pulse range
    // into the block.
    if (e.ckNB.checked()) {
        flags = static_cast<std::uint8_t>((flags | option850::NarrowBand) & ~option850::SanwaSsr);
        StorePulseRange(block, kNarrowBandRange);
    } else if (e.ckSSR.checked()) {
        flags = static_cast<std::uint8_t>((flags | option850::SanwaSsr) & ~option850::NarrowBand);
        StorePulseRange(block, kSanwaSsrRange);
    } else {
        flags = static_cast<std::uint8_t>(flags & ~(option850::NarrowBand | option850::SanwaSsr));
        StorePulseRange(block, PpmPresetRange(e.rztrPPM.position()));
    }
    // The same travel byte goes to both Travel and TravelCopy.
    block[block850::Travel] = block[block850::TravelCopy] = lowByte(e.rztrAngle.position());

    flags = WithInversion(flags, e.ckInv.checked());

    flags = withBit(flags, option850::OverloadProtection, e.ckOLpro.checked());
    // Level bytes are rewritten only while protection is checked; otherwise the block keeps its
    // stored levels.
    if (e.ckOLpro.checked())
        buildLevels(e, block, block850::Overload1Power, block850::Overload1Time, kLevelTime850);

    const int lost = e.cbbLostPPM.currentIndex();
    flags = withBit(flags, option850::LostSignalHold, lost != kLostRelease);
    // Index 1 sets hold only, index 2 sets hold and neutral, and index 0 clears both.
    flags = withBit(flags, option850::LostSignalNeutral, lost != kLostRelease && lost != kLostKeep);
    block[block850::OptionFlags] = flags;

    block[block850::Neutral] = lowByte(e.rztrNeutral.position() + 128);
    // Position 0 writes 0x10 and position 2 writes 0x30; the low nibble is always written as zero.
    block[block850::Sensitivity] = lowByte((e.rztrSensi.position() + 1) * 16);

    const int power = e.rztrPWM.position();
    const int damping = e.rztrDamping.position();
    // Every tuning set takes the same power and damping. Set 3's power is first lowered by
    // PowerSet3Offset, and lowByte wraps a negative result.
    for (std::size_t set = 0; set < std::size(block850::TuningSets); ++set) {
        const block850::TuningSet& tuning = block850::TuningSets[set];
        block[tuning.power] = lowByte(set == 3 ? power - block850::PowerSet3Offset : power);
        WriteWord(block + tuning.damping, static_cast<std::uint16_t>(damping));
    }
}

void BlockEditor::BuildParameters855(std::uint8_t* block)
{
    ParameterEditor& e = editor_;
    // Only inversion, power and protection time are written; every other byte stays as read.
    block[block855::OptionFlags] = WithInversion(block[block855::OptionFlags], e.ck1.checked());
    block[block855::Power] = lowByte(e.rztr3.position());
    block[block855::ProPtlTime] = lowByte(e.rztr2.position());
}

void BlockEditor::BuildParameters438(std::uint8_t* record)
{
    ParameterEditor& e = editor_;
    record[record438::Travel] = record[record438::TravelCopy] = lowByte(e.rztrAngle.position());
    record[record438::Damping] = lowByte(e.rztrDamping.position());
    record[record438::Power] = lowByte(e.rztrPWM.position());
    // The position is clamped to 0 to 3 before indexing, so any bar position writes one of the
    // four table values.
    record[record438::Sensitivity] = kSensitivity438[std::size_t(std::clamp(e.rztrSensi.position(), 0, 3))];
    record[record438::SoftStart] = e.ckSoftStart.checked() ? 10 : 255;

    std::uint8_t flags = record[record438::OptionFlags];
    flags = withBit(flags, record438::Inversion, e.ckInv.checked());
    flags = withBit(flags, record438::NarrowBand, e.ckNB.checked());
    // Only Keep sets the hold bit.
    flags = withBit(flags, record438::LostSignalHold, e.cbbLostPPM.currentIndex() == kLostKeep);
    record[record438::OptionFlags] = flags;

    // Kind 438 always writes its levels, unlike kind 850, where the protection box gates them.
    buildLevels(e, record, record438::Overload1Power, record438::Overload1Time, kLevelTime438);
}

void BlockEditor::ShowParameters(std::int32_t kind, const std::uint8_t* image)
{
    // Unknown kinds open no Fill, so the controls stay as they are and the filled listener is not
    // called.
    switch (kind) {
    case kKind850: ShowParameters850(image); break;
    case kKind855: ShowParameters855(image); break;
    case kKind438: ShowParameters438(image); break;
    default: break;
    }
}

void BlockEditor::BuildParameters(std::int32_t kind, std::uint8_t* image)
{
    // Unknown kinds leave the image unchanged.
    switch (kind) {
    case kKind850: BuildParameters850(image); break;
    case kKind855: BuildParameters855(image); break;
    case kKind438: BuildParameters438(image); break;
    default: break;
    }
}

void BlockEditor::ShowOwnParameters(std::int32_t kind, const std::uint8_t* image)
{
    // This path runs two fills, so setEditorFilled and the filled listener are each called twice.
    if (kind == kKind850 && !(image[block850::OptionFlags] & option850::OverloadProtection)) {
        // The display leaves the level editors alone when protection is off; showing the block
        // with it on first puts the block's own levels there.
        std::array<std::uint8_t, kBlockLength> withLevels;
        std::copy_n(image, kBlockLength, withLevels.begin());
        withLevels[block850::OptionFlags] |= option850::OverloadProtection;
        ShowParameters850(withLevels.data());
    }
    ShowParameters(kind, image);
}
