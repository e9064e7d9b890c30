#pragma once

#include "link/ParameterDisplay.h"
#include "params/editor/NamedParameters.h"

#include "memory/MemoryMap.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class BlockEditor;
class ParameterEditor;
class MessageLog;
class Questions;

// What the editor shows against two remembered images: what the servo holds (the last attach,
// Read or Write) and what the user last had kept somewhere (those, or the last Open or Save). A value
// that differs from the servo's marks its caption; a difference from the kept image is an edit
// a Read, Open or Exit would lose. The detection poll shows a new servo through this.
class EditorChanges : public QObject, public ParameterDisplay {
    Q_OBJECT
public:
    EditorChanges(ParameterEditor& editor, BlockEditor& blocks);
    ~EditorChanges() override;

    void ShowParameters(std::int32_t kind, const std::uint8_t* image) override;

    // The editor shows what the servo holds (a read or a write of the editor's values).
    void servoShown(std::int32_t kind, const std::uint8_t* image);
    // The servo took bytes the editor does not show (an engineering file).
    void servoHolds(std::int32_t kind, const std::uint8_t* image);
    // The editor's values are kept in a file (opened or saved): losing them loses nothing.
    void valuesKept(std::int32_t kind, const std::uint8_t* image);

    // The editor's values that differ from the servo's, in the window's order; before is the
    // servo's value, after the editor's.
    const QList<ParameterChange>& changes() const { return changes_; }
    // The log lines that say how the editor differs from the servo: one per parameter
    // ("Travel Range: 128 → 140"), "Same as the servo", or none when no servo was read.
    QStringList changeLines() const;
    bool hasUnwrittenEdits() const;
    // True when nothing unwritten is at stake or the user agrees to lose it.
    bool mayDiscardEdits(Questions& questions) const;

    bool canRevert() const { return !changes_.isEmpty(); }
    // Shows the servo's values again.
    void revert();
    // Revert as the user asks for it: asks first, naming the edits it loses (No keeps them), and
    // logs what went back. False when nothing was reverted.
    bool revertAsked(Questions& questions, MessageLog& log);

signals:
    void changesChanged();

private:
    struct Image {
        std::int32_t kind = 0;
        std::array<std::uint8_t, kBlockLength> bytes{};
    };
    static Image imageOf(std::int32_t kind, const std::uint8_t* bytes);
    // Shows the servo's image; the end of the fill works out the marks against it.
    void showServo(Image image);
    QList<ParameterChange> editedAgainst(const Image& image, std::optional<ParameterComparer>& comparer) const;
    void controlChanged();
    void update();

    ParameterEditor& editor_;
    BlockEditor& blocks_;
    std::optional<Image> servo_;
    std::optional<Image> kept_;
    // No value has moved since the editor's values were kept: nothing is unwritten.
    bool keptUnmoved_ = false;
    QList<ParameterChange> changes_;
    // One for each image, made again only when the kind changes: the marks compare on every edit.
    mutable std::optional<ParameterComparer> servoComparer_, keptComparer_;
};
