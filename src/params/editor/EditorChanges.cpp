#include "params/editor/EditorChanges.h"

#include "link/LinkState.h"
#include "link/MessageLog.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/HeadlessEditor.h"
#include "params/editor/ParameterFields.h"
#include "platform/UserSeams.h"

#include <QMap>
#include <algorithm>

namespace {

const QString kSameAsServo = QStringLiteral("Same as the servo");
const QString kMarkPrefix = QStringLiteral("read from servo: ");
const QString kDiscardQuestion =
    QStringLiteral("The editor holds changes that are neither written to the servo nor saved to a file. "
                   "Discard them?");
const QString kDiscard = QStringLiteral("Discard");
const QString kKeepEditing = QStringLiteral("Keep editing");
const QString kRevertQuestion =
    QStringLiteral("Show the values read from the servo again? The editor's changes are lost: %1.");
const QString kRevert = QStringLiteral("Revert");
const QString kKeepEdits = QStringLiteral("Keep the changes");
const QString kReverted = QStringLiteral("Reverted to the values read from the servo: %1");

// Every field of every kind with an editor page.
template <typename Visit>
void forEachField(Visit visit)
{
    for (const ServoKind& kind : ServoKinds())
        if (kind.hasEditor)
            for (const ParameterField& field : parameterFields(kind.code)) visit(field);
}

// The control whose caption names a parameter on screen: a bar's value label, a check box
// itself, the lost-signal list's label, a level's row label.
EditorControl& captionOf(const ParameterField& field, ParameterEditor& e)
{
    if (field.label) return e.*field.label;
    if (field.box) return e.*field.box;
    if (field.list) return e.lbl7;
    const LevelEditor& level = e.*field.level;
    if (&level == &e.edtL1Time || &level == &e.edtL1PWM) return e.lbl8;
    if (&level == &e.edtL2Time || &level == &e.edtL2PWM) return e.lbl9;
    return e.lbl10;
}

}  // namespace

EditorChanges::EditorChanges(ParameterEditor& editor, BlockEditor& blocks) : editor_(editor), blocks_(blocks)
{
    // Every value the assembly takes: any of them moving may change the marks.
    forEachField([this](const ParameterField& field) {
            if (field.bar)
                connect(&(editor_.*field.bar), &TrackBar::positionChanged, this, &EditorChanges::controlChanged);
            if (field.box) connect(&(editor_.*field.box), &CheckBox::toggled, this, &EditorChanges::controlChanged);
            if (field.list)
                connect(&(editor_.*field.list), &ChoiceList::currentIndexChanged, this,
                        &EditorChanges::controlChanged);
            if (field.level)
                connect(&(editor_.*field.level), &LevelEditor::valueChanged, this, &EditorChanges::controlChanged);
        });
    // A fill moves many controls: the marks are worked out once, when it has moved them all.
    blocks_.setFilledListener([this] { update(); });
}

EditorChanges::~EditorChanges()
{
    blocks_.setFilledListener({});
}

void EditorChanges::ShowParameters(std::int32_t kind, const std::uint8_t* image)
{
    showServo(imageOf(kind, image));
}

EditorChanges::Image EditorChanges::imageOf(std::int32_t kind, const std::uint8_t* bytes)
{
    Image image{kind, {}};
    std::copy_n(bytes, editorBlockLength(kind), image.bytes.begin());
    return image;
}

void EditorChanges::servoShown(std::int32_t kind, const std::uint8_t* image)
{
    servo_ = kept_ = imageOf(kind, image);
    keptUnmoved_ = false;
    update();
}

void EditorChanges::servoHolds(std::int32_t kind, const std::uint8_t* image)
{
    servo_ = imageOf(kind, image);
    update();
}

// The marks stay: they compare the editor with the servo, not with the file.
void EditorChanges::valuesKept(std::int32_t kind, const std::uint8_t* image)
{
    kept_ = imageOf(kind, image);
    keptUnmoved_ = true;
}

void EditorChanges::showServo(Image image)
{
    servo_ = kept_ = image;
    keptUnmoved_ = false;
    blocks_.ShowParameters(image.kind, image.bytes.data());
}

// The editor's values assembled over the image, as Write would send them, against the image.
QList<ParameterChange> EditorChanges::editedAgainst(const Image& image,
                                                    std::optional<ParameterComparer>& comparer) const
{
    if (editorBlockLength(image.kind) == 0) return {};
    Image edited = image;
    blocks_.BuildParameters(image.kind, edited.bytes.data());
    if (!comparer || comparer->kind() != image.kind) comparer.emplace(image.kind);
    return comparer->changed(image.bytes.data(), edited.bytes.data());
}

// A control's own change, such as the user's, shows in the marks at once; one of a fill waits
// for the fill's end.
void EditorChanges::controlChanged()
{
    keptUnmoved_ = false;
    if (!blocks_.filling()) update();
}

void EditorChanges::update()
{
    changes_ = servo_ ? editedAgainst(*servo_, servoComparer_) : QList<ParameterChange>{};

    QMap<const EditorControl*, QStringList> marks;
    if (servo_) {
        const auto fields = parameterFields(servo_->kind);
        for (const ParameterChange& change : changes_) {
            const auto field = std::find_if(fields.begin(), fields.end(), [&](const ParameterField& f) {
                return change.key == QLatin1String(f.key);
            });
            marks[&captionOf(*field, editor_)].append(change.before);
        }
    }
    // Every caption of every kind: those without a difference lose their mark.
    forEachField([&](const ParameterField& field) {
        EditorControl& caption = captionOf(field, editor_);
        const QStringList values = marks.value(&caption);
        caption.setMark(values.isEmpty() ? QString() : kMarkPrefix + values.join(QStringLiteral(", ")));
    });
    emit changesChanged();
}

QStringList EditorChanges::changeLines() const
{
    if (!servo_) return {};
    if (changes_.isEmpty()) return {kSameAsServo};
    QStringList lines;
    for (const ParameterChange& change : changes_)
        lines.append(QStringLiteral("%1: %2 → %3").arg(change.caption, change.before, change.after));
    return lines;
}

bool EditorChanges::hasUnwrittenEdits() const
{
    if (!kept_ || keptUnmoved_) return false;
    // Kept what the servo holds: the marks already say whether the editor differs.
    if (servo_ && servo_->kind == kept_->kind && servo_->bytes == kept_->bytes) return !changes_.isEmpty();
    return !editedAgainst(*kept_, keptComparer_).isEmpty();
}

bool EditorChanges::mayDiscardEdits(Questions& questions) const
{
    return !hasUnwrittenEdits() || questions.ask(kDiscardQuestion, kDiscard, kKeepEditing);
}

void EditorChanges::revert()
{
    if (servo_) showServo(*servo_);
}

bool EditorChanges::revertAsked(Questions& questions, MessageLog& log)
{
    if (!canRevert()) return false;
    QStringList edits, restored;
    for (const ParameterChange& change : changes_) {
        edits << QStringLiteral("%1 %2").arg(change.caption, change.after);
        restored << QStringLiteral("%1 %2 → %3").arg(change.caption, change.after, change.before);
    }
    if (!questions.ask(kRevertQuestion.arg(edits.join(QStringLiteral(", "))), kRevert, kKeepEdits)) return false;
    revert();
    log.append(kReverted.arg(restored.join(QStringLiteral(", "))));
    return true;
}
