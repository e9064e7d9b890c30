/*
 * Describes each editable parameter of a servo kind as a field: the control that holds it, the
 * caption and rule that label it, the block bits it owns and, where given, the range its bytes can
 * carry. parameterFields picks a kind's table. The free functions convert between a field's
 * control state (bar position, box, list index or level byte), the exact number that state stands
 * for, and the text written for that number. Values are set through the ParameterEditor's
 * controls, so setting a number raises the same signals and runs the same rules as user input.
 */
#include "params/editor/ParameterFields.h"

#include "memory/MemoryMap.h"
#include "params/editor/HeadlessEditor.h"

#include <cmath>

namespace {

using PE = ParameterEditor;
using ER = EditorRules;

// Owning a byte with this mask means all eight of its bits belong to the field.
constexpr std::uint8_t kWholeByte = 0xFF;

// The direction companion bit moves with the inversion bit.
constexpr std::uint8_t kInversionBits850 = option850::Inversion | option850::DirectionCompanion;

constexpr OwnedBits whole(std::size_t offset)
{
    // OwnedBits keeps the offset in one byte, so every offset given here must stay below 256.
    return {static_cast<std::uint8_t>(offset), kWholeByte};
}

constexpr OwnedBits bits(std::size_t offset, std::uint8_t mask)
{
    return {static_cast<std::uint8_t>(offset), mask};
}

// The damping factor (two bytes) and PWM power of each tuning set.
constexpr OwnedBits tuningDamping(std::size_t set, std::size_t byte = 0)
{
    // Each tuning set's damping takes two bytes, at damping and damping + 1; the damping field
    // lists both bytes for all four sets, so one bar owns eight bytes.
    return whole(block850::TuningSets[set].damping + byte);
}

constexpr OwnedBits tuningPower(std::size_t set)
{
    // The single PWM power bar owns the power byte of all four tuning sets.
    return whole(block850::TuningSets[set].power);
}

// Either input mode rewrites the stored pulse range, bytes 0 to 3, and both mode bits: the one
// is set only with the other cleared, so a block that holds both loses the one not asked for.
constexpr std::uint8_t kInputModeBits850 = option850::NarrowBand | option850::SanwaSsr;
// The narrow band and SSR fields both list these four pulse bytes and the same two mode bits, so
// each field owns what the other one rewrites.
constexpr OwnedBits kPulse0 = whole(block850::PulseUpper), kPulse1 = whole(block850::PulseUpper + 1),
                    kPulse2 = whole(block850::PulseLower), kPulse3 = whole(block850::PulseLower + 1);

// Table order is the window's order and the order of namedParameters output. Where .holds is given
// it is the range of positions the bytes can carry, wider than the bar's design range (neutral
// −128..127 against −127..127, damping 0..65535 against 50..600); numberRepresentable tests a
// value against it.
const ParameterField kFields850[] = {
    {.key = "travel_range", .caption = "Travel Range", .type = FieldType::Whole, .bar = &PE::rztrAngle,
     .label = &PE::lbl2, .rule = &ER::rztrAngleChange,
     .owns = {whole(block850::Travel), whole(block850::TravelCopy)}},
    {.key = "servo_neutral", .caption = "Servo Neutral", .type = FieldType::Whole, .bar = &PE::rztrNeutral,
     .label = &PE::lbl6, .rule = &ER::rztrNeutralChange, .holds = {-128, 127}, .owns = {whole(block850::Neutral)}},
    {.key = "damping_factor", .caption = "Damping Factor", .type = FieldType::Whole, .bar = &PE::rztrDamping,
     .label = &PE::lbl4, .rule = &ER::rztrDampingChange, .holds = {0, 0xFFFF},
     .owns = {tuningDamping(0), tuningDamping(0, 1), tuningDamping(1), tuningDamping(1, 1), tuningDamping(2),
              tuningDamping(2, 1), tuningDamping(3), tuningDamping(3, 1)}},
    {.key = "pwm_power_percent", .caption = "PWM Power", .type = FieldType::Percent, .bar = &PE::rztrPWM,
     .label = &PE::lbl3, .rule = &ER::rztrPWMChange, .owns = {tuningPower(0), tuningPower(1), tuningPower(2), tuningPower(3)}},
    {.key = "sensitivity", .caption = "Sensitivity", .type = FieldType::Choice, .bar = &PE::rztrSensi,
     .label = &PE::lbl5, .rule = &ER::rztrSensiChange, .owns = {whole(block850::Sensitivity)}},
    {.key = "soft_start", .caption = "Soft Start", .type = FieldType::Switch, .box = &PE::ckSoftStart,
     .owns = {bits(block850::OptionFlags, option850::SoftStart)}},
    {.key = "inversion", .caption = "Inversion", .type = FieldType::Switch, .box = &PE::ckInv,
     .owns = {bits(block850::OptionFlags, kInversionBits850)}},
    {.key = "narrow_band", .caption = "Narrow Band", .type = FieldType::Switch, .box = &PE::ckNB,
     .owns = {bits(block850::OptionFlags, kInputModeBits850), kPulse0, kPulse1, kPulse2, kPulse3}},
    {.key = "sanwa_ssr", .caption = "SANWA SSR", .type = FieldType::Switch, .box = &PE::ckSSR,
     .owns = {bits(block850::OptionFlags, kInputModeBits850), kPulse0, kPulse1, kPulse2, kPulse3}},
    {.key = "lose_ppm_protection", .caption = "Lose PPM Protection", .type = FieldType::Choice,
     .list = &PE::cbbLostPPM,
     .owns = {bits(block850::OptionFlags, option850::LostSignalHold | option850::LostSignalNeutral)}},
    {.key = "overload_protection.enabled", .caption = "Over Load Protection", .type = FieldType::Switch,
     .box = &PE::ckOLpro, .owns = {bits(block850::OptionFlags, option850::OverloadProtection)}},
    {.key = "overload_protection.levels.0.time_s", .caption = "Level 1 Time", .type = FieldType::LevelSeconds,
     .level = &PE::edtL1Time, .timeUnit = &kLevelTime850, .owns = {whole(block850::Overload1Time)}},
    {.key = "overload_protection.levels.0.pwm_power_percent", .caption = "Level 1 PWM",
     .type = FieldType::LevelPercent, .level = &PE::edtL1PWM, .owns = {whole(block850::Overload1Power)}},
    {.key = "overload_protection.levels.1.time_s", .caption = "Level 2 Time", .type = FieldType::LevelSeconds,
     .level = &PE::edtL2Time, .timeUnit = &kLevelTime850, .owns = {whole(block850::Overload2Time)}},
    {.key = "overload_protection.levels.1.pwm_power_percent", .caption = "Level 2 PWM",
     .type = FieldType::LevelPercent, .level = &PE::edtL2PWM, .owns = {whole(block850::Overload2Power)}},
    {.key = "overload_protection.levels.2.time_s", .caption = "Level 3 Time", .type = FieldType::LevelSeconds,
     .level = &PE::edtL3Time, .timeUnit = &kLevelTime850, .owns = {whole(block850::Overload3Time)}},
    {.key = "overload_protection.levels.2.pwm_power_percent", .caption = "Level 3 PWM",
     .type = FieldType::LevelPercent, .level = &PE::edtL3PWM, .owns = {whole(block850::Overload3Power)}},
};

// Inversion on this page uses the 850 mask pair, so the direction companion bit flips together
// with it here as well.
const ParameterField kFields855[] = {
    {.key = "pwm_power_percent", .caption = "PWM Power", .type = FieldType::Percent, .bar = &PE::rztr3,
     .label = &PE::lbl13, .rule = &ER::rztr3Change, .owns = {whole(block855::Power)}},
    {.key = "proptl_s", .caption = "ProPTL", .type = FieldType::Tenths, .bar = &PE::rztr2, .label = &PE::lbl12,
     .rule = &ER::rztr2Change, .owns = {whole(block855::ProPtlTime)}},
    {.key = "inversion", .caption = "Inversion", .type = FieldType::Switch, .box = &PE::ck1,
     .owns = {bits(block855::OptionFlags, kInversionBits850)}},
};

// In this record soft start owns a whole byte rather than a flag bit, and lose-PPM protection owns
// only the hold bit.
const ParameterField kFields438[] = {
    {.key = "travel_range", .caption = "Travel Range", .type = FieldType::Whole, .bar = &PE::rztrAngle,
     .label = &PE::lbl2, .rule = &ER::rztrAngleChange,
     .owns = {whole(record438::Travel), whole(record438::TravelCopy)}},
    {.key = "damping_factor", .caption = "Damping Factor", .type = FieldType::Whole, .bar = &PE::rztrDamping,
     .label = &PE::lbl4, .rule = &ER::rztrDampingChange, .owns = {whole(record438::Damping)}},
    {.key = "pwm_power_percent", .caption = "PWM Power", .type = FieldType::Percent, .bar = &PE::rztrPWM,
     .label = &PE::lbl3, .rule = &ER::rztrPWMChange, .owns = {whole(record438::Power)}},
    {.key = "sensitivity", .caption = "Sensitivity", .type = FieldType::Choice, .bar = &PE::rztrSensi,
     .label = &PE::lbl5, .rule = &ER::rztrSensiChange, .owns = {whole(record438::Sensitivity)}},
    {.key = "soft_start", .caption = "Soft Start", .type = FieldType::Switch, .box = &PE::ckSoftStart,
     .owns = {whole(record438::SoftStart)}},
    {.key = "inversion", .caption = "Inversion", .type = FieldType::Switch, .box = &PE::ckInv,
     .owns = {bits(record438::OptionFlags, record438::Inversion)}},
    {.key = "narrow_band", .caption = "Narrow Band", .type = FieldType::Switch, .box = &PE::ckNB,
     .owns = {bits(record438::OptionFlags, record438::NarrowBand)}},
    {.key = "lose_ppm_protection", .caption = "Lose PPM Protection", .type = FieldType::Choice,
     .list = &PE::cbbLostPPM, .owns = {bits(record438::OptionFlags, record438::LostSignalHold)}},
    {.key = "overload_protection.levels.0.time_s", .caption = "Level 1 Time", .type = FieldType::LevelSeconds,
     .level = &PE::edtL1Time, .timeUnit = &kLevelTime438, .owns = {whole(record438::Overload1Time)}},
    {.key = "overload_protection.levels.0.pwm_power_percent", .caption = "Level 1 PWM",
     .type = FieldType::LevelPercent, .level = &PE::edtL1PWM, .owns = {whole(record438::Overload1Power)}},
    {.key = "overload_protection.levels.1.time_s", .caption = "Level 2 Time", .type = FieldType::LevelSeconds,
     .level = &PE::edtL2Time, .timeUnit = &kLevelTime438, .owns = {whole(record438::Overload2Time)}},
    {.key = "overload_protection.levels.1.pwm_power_percent", .caption = "Level 2 PWM",
     .type = FieldType::LevelPercent, .level = &PE::edtL2PWM, .owns = {whole(record438::Overload2Power)}},
    {.key = "overload_protection.levels.2.time_s", .caption = "Level 3 Time", .type = FieldType::LevelSeconds,
     .level = &PE::edtL3Time, .timeUnit = &kLevelTime438, .owns = {whole(record438::Overload3Time)}},
    {.key = "overload_protection.levels.2.pwm_power_percent", .caption = "Level 3 PWM",
     .type = FieldType::LevelPercent, .level = &PE::edtL3PWM, .owns = {whole(record438::Overload3Power)}},
};

// A PWM byte in percent and 0.1 s counts in seconds, as the window rounds them for its labels.
constexpr double kPercentPerByte = 100.0 / 255;
// One bar position of a Tenths field is worth 0.1 s.
constexpr double kSecondsPerTenth = 0.1;

double oneDecimal(double value)
{
    // Plain rounding without the five-digit step of the caption rules; in this file it is used
    // only for the range texts that fieldRange gives.
    return std::round(value * 10) / 10;
}

const TrackBar& barOf(const ParameterField& field, const ParameterEditor& editor)
{
    return editor.*field.bar;
}

const LevelEditor& levelOf(const ParameterField& field, const ParameterEditor& editor)
{
    return editor.*field.level;
}

// A bar's position per unit of the file's number.
double stepOf(const ParameterField& field)
{
    // Gives the number one bar position is worth: 100/255 % for Percent and 0.1 s for every other
    // type.
    return field.type == FieldType::Percent ? kPercentPerByte : kSecondsPerTenth;
}

// The exact number a state stands for, as a display of its bytes gives it.
double numberOfState(const ParameterField& field, int state)
{
    switch (field.type) {
    case FieldType::Percent:
    // Exact rather than rounded to the label's one decimal: position 100 gives 39.2156… %, while
    // lbl3 reads 39.2 %.
    case FieldType::Tenths: return state * stepOf(field);
    // Level percentages pass through single precision, as the level editors hold them.
    case FieldType::LevelPercent: return levelPercentFromByte(static_cast<std::uint8_t>(state));
    case FieldType::LevelSeconds: return levelSecondsFromByte(*field.timeUnit, static_cast<std::uint8_t>(state));
    // Whole and Choice fields stand for their state itself.
    default: return state;
    }
}

}  // namespace

std::span<const ParameterField> parameterFields(std::int32_t kind)
{
    switch (kind) {
    case kKind850: return kFields850;
    case kKind855: return kFields855;
    case kKind438: return kFields438;
    // Kinds without a table get an empty span, so every loop over their fields does nothing.
    default: return {};
    }
}

int fieldState(const ParameterField& field, const ParameterEditor& editor)
{
    switch (field.type) {
    case FieldType::Switch: return (editor.*field.box).checked() ? 1 : 0;
    // Sensitivity has no list and lives on a bar, so its state is the bar position; lose-PPM
    // protection uses the list index, which is −1 when nothing is selected.
    case FieldType::Choice: return field.list ? (editor.*field.list).currentIndex() : barOf(field, editor).position();
    case FieldType::LevelPercent:
    // Level fields compare by the byte their value assembles to, so two values on the same byte
    // count as equal.
    case FieldType::LevelSeconds: return numberState(field, levelOf(field, editor).value());
    default: return barOf(field, editor).position();
    }
}

QString fieldShown(const ParameterField& field, HeadlessEditor& sheet)
{
    ParameterEditor& editor = sheet.editor();
    // Fields with a caption run their rule first, so the caption matches the control, then return
    // the text after the first ": ": "PWM Power: 90.2 %" gives "90.2 %".
    if (field.label) {
        (sheet.rules().*field.rule)();
        const QString& text = (editor.*field.label).text();
        return text.mid(text.indexOf(QLatin1String(": ")) + 2);
    }
    switch (field.type) {
    case FieldType::Switch: return (editor.*field.box).checked() ? QStringLiteral("on") : QStringLiteral("off");
    // QList::value returns an empty string for an index outside the list, so no selection (−1)
    // shows as empty.
    case FieldType::Choice: return fieldChoices(field, editor).value(fieldState(field, editor));
    default: return levelOf(field, editor).displayText();
    }
}

double fieldNumber(const ParameterField& field, const ParameterEditor& editor)
{
    // Level fields return the value they keep exactly; bar fields go through numberOfState to the
    // exact number of their position.
    if (field.level) return levelOf(field, editor).value();
    return numberOfState(field, barOf(field, editor).position());
}

NumberRange fieldRange(const ParameterField& field, const ParameterEditor& editor)
{
    switch (field.type) {
    case FieldType::Percent:
        // rztrPWM's 100..255 becomes 39.2..100.0, the numbers its caption shows at the two ends.
        return {oneDecimal(barOf(field, editor).min() * kPercentPerByte),
                oneDecimal(barOf(field, editor).max() * kPercentPerByte)};
    case FieldType::Tenths:
        // rztr2's 0..255 becomes 0.0..25.5 s.
        return {oneDecimal(barOf(field, editor).min() * kSecondsPerTenth),
                oneDecimal(barOf(field, editor).max() * kSecondsPerTenth)};
    case FieldType::LevelPercent:
    // The design range, not the widened limits of user input.
    case FieldType::LevelSeconds: return {levelOf(field, editor).min(), levelOf(field, editor).max()};
    default: return {double(barOf(field, editor).min()), double(barOf(field, editor).max())};
    }
}

QString rangeText(const ParameterField& field, const NumberRange& range)
{
    // Whole fields print without decimals, as in "1..255"; all others print with one decimal, as
    // in "39.2..100.0".
    const int decimals = field.type == FieldType::Whole ? 0 : 1;
    return QString::number(range.min, 'f', decimals) + QStringLiteral("..") +
           QString::number(range.max, 'f', decimals);
}

bool numberRepresentable(const ParameterField& field, double value)
{
    switch (field.type) {
    case FieldType::LevelPercent: return value >= 0 && value <= 100;
    case FieldType::LevelSeconds:
        // The count must stay below 256 so the byte cast in the assembly does not wrap: for kind
        // 850, 26.1 s gives about 255.9 counts and passes, while 26.2 s gives about 256.9 and
        // fails.
        return value >= 0 && (value + field.timeUnit->bias) * field.timeUnit->countsPerSecond < 256;
    default: {
        // Whole values are compared as given; other types are first turned into the nearest
        // position, so 90.2 % becomes 90.2 / 0.39216 ≈ 230.01, rounded to 230.
        const double position = field.type == FieldType::Whole ? value : std::round(value / stepOf(field));
        return position >= field.holds.min && position <= field.holds.max;
    }
    }
}

int numberState(const ParameterField& field, double value)
{
    switch (field.type) {
    case FieldType::Percent:
    // Rounds to the nearest position: 90.2 % gives 230, and 6.04 s gives 60.4, which rounds to 60.
    case FieldType::Tenths: return int(std::lround(value / stepOf(field)));
    case FieldType::LevelPercent: return levelByteFromPercent(value);
    // The same truncating conversion the block assembly uses, so the state is the byte that would
    // be written.
    case FieldType::LevelSeconds: return levelByteFromSeconds(*field.timeUnit, value);
    // Truncates toward zero, so a fractional whole value loses its fraction.
    default: return int(value);
    }
}

void setFieldNumber(const ParameterField& field, ParameterEditor& editor, double value)
{
    // Level editors keep the value exactly; bars get the nearest position, which setPosition
    // limits to lowest()..highest() unless keepAnyPosition was called.
    if (field.level)
        (editor.*field.level).setValue(value);
    else
        (editor.*field.bar).setPosition(numberState(field, value));
}

QByteArray numberText(const ParameterField& field, double value)
{
    // Whole fields write integer digits only.
    if (field.type == FieldType::Whole) return QByteArray::number(qint64(value));
    // The window shows one decimal; a level's assembly truncates, so some shown values need
    // more digits to come back to their byte.
    const int state = numberState(field, value);
    // Adds decimals until the text assembles to the same state: byte 73 holds 28.6274… %, and
    // "28.6" gives 28.6 × 255 = 7293, byte 72, while "28.63" gives 7300.65, rounded to 7301, byte
    // 73, so "28.63" is written.
    for (int decimals = 1; decimals <= 6; ++decimals) {
        const QByteArray text = QByteArray::number(value, 'f', decimals);
        if (numberState(field, text.toDouble()) == state) return text;
    }
    // Seventeen significant digits read back as the same double, which is the fallback when six
    // decimals do not reach the state.
    return QByteArray::number(value, 'g', 17);
}

bool numberWrittenForAHeldValue(const ParameterField& field, double value)
{
    // True only if the value is exactly the text written for a byte's value: 28.63 % passes, while
    // 28.6 % assembles to byte 72, whose value is written as "28.24", so it fails.
    return numberRepresentable(field, value) &&
           numberText(field, numberOfState(field, numberState(field, value))).toDouble() == value;
}

void keepHeldValues(std::int32_t kind, ParameterEditor& editor)
{
    // Choice bars keep limiting their positions; every other bar keeps each position as given, so
    // values held beyond the design range survive a display.
    for (const ParameterField& field : parameterFields(kind))
        if (field.bar && field.type != FieldType::Choice) (editor.*field.bar).keepAnyPosition();
}

QStringList fieldChoices(const ParameterField& field, const ParameterEditor& editor)
{
    if (field.list) return (editor.*field.list).items();
    // Sensitivity has no list, so its choices are the four names, indexed by the bar position.
    const auto& names = SensitivityNames();
    return QStringList(names.begin(), names.end());
}

void setFieldChoice(const ParameterField& field, ParameterEditor& editor, int index)
{
    // A list takes the index as its selection, and a bar takes it as its position, limited like
    // any other setPosition.
    if (field.list)
        (editor.*field.list).setCurrentIndex(index);
    else
        (editor.*field.bar).setPosition(index);
}

// Setting ckNB or ckSSR raises toggled and runs their rules, which can undo the change when the
// other mode is already on.
void setFieldSwitch(const ParameterField& field, ParameterEditor& editor, bool on)
{
    (editor.*field.box).setChecked(on);
}
