/*
 * Turns parameter blocks into keyed, captioned value texts by showing each block in a headless
 * editor and reading every field back as the window labels it. namedParameters shows one block
 * once. ParameterComparer keeps two editors, was_ and is_, and shows the before and after blocks
 * in them. It then compares each field's control state and, when both shown texts come out alike,
 * falls back to the digits that separate the two values.
 */
#include "params/editor/NamedParameters.h"

#include "params/editor/ParameterFields.h"

#include <algorithm>

namespace {

// The value in the readable format's digits, with the window's unit.
QString preciseText(const ParameterField& field, const ParameterEditor& editor)
{
    const QString number = QString::fromLatin1(numberText(field, fieldNumber(field, editor)));
    return field.level ? number + QLatin1Char(' ') + (editor.*field.level).unit() : number;
}

}  // namespace

QList<NamedParameter> namedParameters(std::int32_t kind, const std::uint8_t* block)
{
    QList<NamedParameter> named;
    // Kinds without an editor return the empty list before any editor is built.
    if (editorBlockLength(kind) == 0) return named;
    HeadlessEditor sheet(kind);
    sheet.show(block);
    for (const ParameterField& field : parameterFields(kind))
        named.append({QString::fromLatin1(field.key), QString::fromLatin1(field.caption), fieldShown(field, sheet)});
    return named;
}

QList<ParameterChange> changedParameters(std::int32_t kind, const std::uint8_t* before, const std::uint8_t* after)
{
    return ParameterComparer(kind).changed(before, after);
}

ParameterComparer::ParameterComparer(std::int32_t kind) : was_(kind), is_(kind)
{
    keepHeldValues(kind, was_.editor());
    keepHeldValues(kind, is_.editor());
}

QList<ParameterChange> ParameterComparer::changed(const std::uint8_t* before, const std::uint8_t* after)
{
    QList<ParameterChange> changes;
    const std::size_t length = editorBlockLength(kind());
    // Equal blocks show equal values: the common case of an editor that holds what it was shown.
    if (length == 0 || std::equal(before, before + length, after)) return changes;
    // was_ is shown again only when before differs from the cached copy; only the first length
    // bytes of the kBlockLength array are compared and filled.
    if (!wasBlock_ || !std::equal(before, before + length, wasBlock_->begin())) {
        was_.show(before);
        wasBlock_.emplace();
        std::copy_n(before, length, wasBlock_->begin());
    }
    is_.show(after);
    for (const ParameterField& field : parameterFields(kind())) {
        // Fields are compared by state (position, index, box or assembled byte), so two values
        // that merely round to the same label still count as a change.
        if (fieldState(field, was_.editor()) == fieldState(field, is_.editor())) continue;
        ParameterChange change{QString::fromLatin1(field.key), QString::fromLatin1(field.caption),
                               fieldShown(field, was_), fieldShown(field, is_)};
        // For kind 438 a time step is 0.077 s, so bytes 2 and 3 (0.154 s and 0.231 s) both show
        // 0.2 and need the longer texts.
        if (change.before == change.after) {
            change.before = preciseText(field, was_.editor());
            change.after = preciseText(field, is_.editor());
        }
        changes.append(change);
    }
    return changes;
}
