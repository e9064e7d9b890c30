#pragma once

#include "params/editor/EditorRules.h"
#include "params/editor/LevelUnits.h"
#include "params/editor/ParameterEditor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>

class HeadlessEditor;

// The parameters of each kind by name: one row per value the window shows, in the window's
// order. The readable parameter format and the by-name listing both work from these rows.

enum class FieldType {
    Whole,         // a track bar's position
    Percent,       // a track bar of PWM bytes, shown as percent (255 = 100 %)
    Tenths,        // a track bar of 0.1 s counts, shown as seconds
    Choice,        // a track bar or list whose positions have names
    Switch,        // a check box
    LevelPercent,  // an overload level's PWM power editor
    LevelSeconds,  // an overload level's time editor
};

// Bits of one block byte that a parameter's assembly writes.
struct OwnedBits {
    std::uint8_t offset = 0;
    std::uint8_t mask = 0;  // 0: unused slot
};

struct BarSpan {
    int min, max;
};

struct ParameterField {
    const char* key;      // readable-format key, dotted for nested values
    const char* caption;  // the window's name for it, without colon
    FieldType type;
    TrackBar ParameterEditor::*bar = nullptr;
    CheckBox ParameterEditor::*box = nullptr;
    ChoiceList ParameterEditor::*list = nullptr;
    LevelEditor ParameterEditor::*level = nullptr;
    Caption ParameterEditor::*label = nullptr;  // the bar's value label
    void (EditorRules::*rule)() = nullptr;      // the rule that writes the label
    const LevelTimeUnit* timeUnit = nullptr;    // LevelSeconds
    BarSpan holds{0, 255};                      // bars: the positions the bytes can hold
    std::array<OwnedBits, 8> owns{};
};

// Empty for kinds without a parameter editor.
std::span<const ParameterField> parameterFields(std::int32_t kind);

// A field's value as one integer: a bar's position, a box's checked state, a list's index, a
// level editor's value as the byte the assembly makes of it. Two values are the same setting
// exactly when their states are equal.
int fieldState(const ParameterField& field, const ParameterEditor& editor);

// The window's text of the value with its unit: "128", "90.2 %", "High", "on", "1.4 S".
QString fieldShown(const ParameterField& field, HeadlessEditor& sheet);

// Numeric fields (Whole, Percent, Tenths, Level...): the value in the file's units, exact.
double fieldNumber(const ParameterField& field, const ParameterEditor& editor);
// The editor's range in the file's units, and its text ("1..255", "29.0..100.0").
struct NumberRange {
    double min, max;
};
NumberRange fieldRange(const ParameterField& field, const ParameterEditor& editor);
QString rangeText(const ParameterField& field, const NumberRange& range);
// Whether the number stands for a value the block can hold at all, in the editor's range or
// not; numberState is defined for these only.
bool numberRepresentable(const ParameterField& field, double value);
int numberState(const ParameterField& field, double value);
void setFieldNumber(const ParameterField& field, ParameterEditor& editor, double value);
// ASCII text of the number with the window's one decimal (none for Whole), or more where one
// decimal would not come back to the same state.
QByteArray numberText(const ParameterField& field, double value);
// Whether the number is exactly the text the readable format writes for some value the block
// can hold (28.63 for the level byte 73, which lies below the editor's 29.0).
bool numberWrittenForAHeldValue(const ParameterField& field, double value);

// Lets the numeric bars of the kind's fields keep any position, so that the editor carries every
// value the bytes can hold (travel 0, damping 700) instead of the window's clamped ones.
void keepHeldValues(std::int32_t kind, ParameterEditor& editor);

// Choice fields: the names of the positions the editor offers for the kind.
QStringList fieldChoices(const ParameterField& field, const ParameterEditor& editor);
void setFieldChoice(const ParameterField& field, ParameterEditor& editor, int index);

// Switch fields.
void setFieldSwitch(const ParameterField& field, ParameterEditor& editor, bool on);
