/*
 * Exercises the parameter file commands through a FilesRig: a test writes or names a file in the
 * rig's temporary directory, queues that path as the dialog's answer, runs Open, Save or a
 * Shift-held Read or Write, and checks the working block, the editor, the log, the error box and
 * the questions asked. Open is checked for its per-kind length rule, kind questions and the diff
 * marks it leaves against the servo, Save for what it stores, both for cancel and I/O failures,
 * and .json files for a byte-exact round trip and partial or refused parameters.
 */
#include "FilesRig.h"

#include "params/commands/KindParameters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {

// Expected first log line whenever Open refuses a file for its length; it is compared word for
// word, so it must match the command's text exactly.
const QString kWrongLength = "Incorrect config file,please check it.";
// Entries in the order offered: .svo, .sfw, .svc, .json; counted from 1, the dialog test's index 3
// for Shift+Write picks the .svc entry here.
const QString kOpenFilters =
    "Servo config file(*.svo) (*.svo);;Servo firewire file(*.sfw) (*.sfw);;Servo config file(*.svc) (*.svc);;"
    "Readable parameters(*.json) (*.json)";
const QString kSaveFilters =
    "Servo config file(*.svo) (*.svo);;Servo config file(*.svc) (*.svc);;Readable parameters(*.json) (*.json)";

// Deterministic bytes seed + 7·i, keeping the low 8 bits; pattern(3, 3) gives 3, 10, 17. Since 7
// is odd, no two of any 256 consecutive bytes are equal, so a shifted byte shows.
QByteArray pattern(qsizetype length, char seed)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i) bytes[i] = char(seed + i * 7);
    return bytes;
}

// Copies the first `count` bytes of a block so a block's prefix compares directly with file
// contents; `count` must lie within the block.
QByteArray bytesOf(const WorkingBlock& block, qsizetype count)
{
    return QByteArray(reinterpret_cast<const char*>(block.data()), count);
}

// No answers are queued, so each dialog is cancelled after being recorded and the shown list holds
// one entry per command in call order.
TEST(FileDialogs, EachCommandShowsItsFiltersWithItsEntryChosen)
{
    FilesRig rig(850);
    rig.files.openFile();
    rig.files.saveFile();
    rig.keyboard.shift = true;
    ReadButton(rig.commands, rig.keyboard);
    WriteButton(rig.commands, rig.keyboard);
    using S = FakeDialogs::Shown;
    EXPECT_EQ(rig.dialogs.shown, (std::vector<S>{{true, kOpenFilters, 1}, {false, kSaveFilters, 1},
                                                  {false, kSaveFilters, 2}, {true, kOpenFilters, 3}}));
}

// Kind 438 takes a 22-byte image, every other kind (kind 0 included) 95 bytes; the lengths probe
// one below, at and one above both sizes.
TEST(OpenCommand, AcceptsOnlyTheLengthOfTheCurrentKind)
{
    for (std::int32_t kind : {850, 855, 438, 0}) {
        const qsizetype expected = kind == 438 ? 22 : 95;
        for (qsizetype length : {0, 1, 21, 22, 23, 94, 95, 96, 512, 4096}) {
            FilesRig rig(kind);
            rig.workingBlock.fill(0xEE);
            const WorkingBlock editorBefore = rig.editorFingerprint();
            const QByteArray content = pattern(length, 3);
            rig.dialogs.answers = {rig.writeFile("p.svo", content)};
            rig.files.openFile();

            // Bytes beyond the image keep their contents.
            const bool accepted = length == expected;
            // All 0xEE, with the file over the first `expected` bytes when accepted: kind 438 with
            // length 22 gives 22 pattern bytes then 73 bytes of 0xEE.
            QByteArray loaded(95, char(0xEE));
            if (accepted) loaded.replace(0, expected, content);
            EXPECT_EQ(bytesOf(rig.workingBlock, 95), loaded) << kind << " " << length;
            // An accepted file says it was loaded, then how it differs from the servo.
            const QString loadedLine = "Loaded " + rig.path("p.svo") + ": press Write to send it to the servo";
            // value(0) yields an empty string on an empty log, so a missing line fails the
            // comparison instead of indexing out of range.
            EXPECT_EQ(rig.log().value(0), accepted ? loadedLine : kWrongLength) << kind << " " << length;
            if (!accepted) {
                EXPECT_EQ(rig.log().size(), 1) << kind << " " << length;
                EXPECT_EQ(rig.editorFingerprint(), editorBefore) << kind << " " << length;
            }
        }
    }
}

// Offset 4 of a kind-850 block drives rztrAngle; for kind 0 the block is still loaded, but the
// editor stays where it was and the load line is the only log line.
TEST(OpenCommand, ShowsTheBlockForTheCurrentKind)
{
    FilesRig rig(850);
    QByteArray block(95, '\0');
    block[4] = char(99);
    rig.dialogs.answers = {rig.writeFile("a.svo", block)};
    rig.files.openFile();
    EXPECT_EQ(rig.editor.rztrAngle.position(), 99);

    FilesRig none(0);
    none.dialogs.answers = {none.writeFile("a.svo", block)};
    const int angle = none.editor.rztrAngle.position();
    none.files.openFile();
    EXPECT_EQ(none.workingBlock[4], 99);
    EXPECT_EQ(none.editor.rztrAngle.position(), angle);
    EXPECT_EQ(none.log(), QStringList{"Loaded " + none.path("a.svo") + ": press Write to send it to the servo"});
}

TEST(OpenCommand, OpenedValuesMayBeWrittenIntoAServoWhoseParametersWereNotRead)
{
    FilesRig rig(850);
    rig.session.state.EditorMatchesServo = false;  // the poll could not read the servo's parameters
    rig.dialogs.answers = {rig.writeFile("short.svo", QByteArray(94, '\0'))};
    rig.files.openFile();
    WriteButton(rig.commands, rig.keyboard);
    ASSERT_EQ(rig.log().size(), 2);
    EXPECT_TRUE(rig.log()[1].startsWith(QStringLiteral("Nothing written"))) << "a refused file does not count";
    EXPECT_TRUE(rig.requests().empty());
    const auto before = rig.servoBytes(0, 95);

    QByteArray block(95, '\0');
    block[4] = char(99);
    rig.dialogs.answers = {rig.writeFile("a.svo", block)};
    rig.files.openFile();
    WriteButton(rig.commands, rig.keyboard);

    EXPECT_EQ(rig.log().constLast(), QStringLiteral("Success write parameter!"));
    EXPECT_NE(rig.servoBytes(0, 95), before);
    EXPECT_EQ(rig.servoBytes(4, 1), std::vector<std::uint8_t>{99}) << "the opened values reached the servo";
}

// A .svo carries no kind, but Save leaves the servo's own name in it, whatever the working block
// held: a file from a servo of another kind opens only after a question that names both kinds.
TEST(OpenCommand, AKind850FileOpensAsKind855AfterAQuestion)
{
    FilesRig from(850);
    from.workingBlock.fill(0);  // as at start: no Write or Open put the servo's bytes there
    from.dialogs.answers = {from.path("s.svo")};
    from.files.saveFile();
    const QByteArray saved = from.readFile("s.svo");
    ASSERT_EQ(saved.size(), 95);
    // Bytes 64-71 of the saved file equal the servo's bytes there although the working block was
    // all zero, so Save took the name from the servo.
    const auto name = from.servoBytes(64, 8);
    EXPECT_EQ(saved.mid(64, 8), QByteArray(reinterpret_cast<const char*>(name.data()), 8));

    // Answering no must leave log, working block and editor as they were; answering yes loads the
    // file and rztr3 shows byte 18.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        FilesRig to(855);
        to.questions.answer = yes;
        const WorkingBlock before = to.workingBlock;
        const WorkingBlock shown = to.editorFingerprint();
        to.dialogs.answers = {to.writeFile("s.svo", saved)};
        to.files.openFile();
        ASSERT_EQ(to.questions.asked.size(), 1);
        EXPECT_TRUE(to.questions.asked[0].contains("kind-850")) << to.questions.asked[0].toStdString();
        EXPECT_TRUE(to.questions.asked[0].contains("kind 855")) << to.questions.asked[0].toStdString();
        if (!yes) {
            EXPECT_TRUE(to.log().isEmpty());
            EXPECT_EQ(to.workingBlock, before);
            EXPECT_EQ(to.editorFingerprint(), shown);
            continue;
        }
        EXPECT_EQ(to.log().value(0), "Loaded " + to.path("s.svo") + ": press Write to send it to the servo");
        EXPECT_EQ(to.editor.rztr3.position(), std::uint8_t(saved[18]));
    }

    // A file of the servo's own kind, or one whose name names no kind, opens without a question.
    for (const QByteArray& name : {QByteArray("SV855A1Z"), QByteArray(8, '\0')}) {
        // Replacing bytes 64-71 with a kind-855 name or eight zero bytes yields files that load
        // with no question asked.
        FilesRig to(855);
        QByteArray file = saved;
        file.replace(64, 8, name);
        to.dialogs.answers = {to.writeFile("own.svo", file)};
        to.files.openFile();
        EXPECT_TRUE(to.questions.asked.isEmpty());
        EXPECT_EQ(to.editor.rztr3.position(), std::uint8_t(saved[18]));
    }
}

// For each known kind Save writes the editor's values assembled over the working block, with the
// servo's date and name bytes for the 95-byte kinds, and the block then equals the file.
TEST(SaveCommand, StoresTheEditorsValuesOverTheWorkingBlock)
{
    for (std::int32_t kind : {850, 855, 438}) {
        FilesRig rig(kind);
        rig.workingBlock.fill(0);  // as at start, before any Open or Write
        rig.dialogs.answers = {rig.path("s.svo")};
        rig.files.saveFile();

        const qsizetype length = kind == 438 ? 22 : 95;
        // Built from the zero-filled block, the fingerprint is what Save should assemble before
        // the servo's bytes are put in.
        WorkingBlock expected = rig.editorFingerprint();
        // ... but for the servo's own date (48-50) and name (64-71), which say where the file came from.
        if (kind != 438)
            for (const std::size_t i : {48u, 49u, 50u, 64u, 65u, 66u, 67u, 68u, 69u, 70u, 71u}) expected[i] = rig.servoBytes(0, 95)[i];
        EXPECT_EQ(rig.readFile("s.svo"), bytesOf(expected, length)) << kind;
        EXPECT_EQ(rig.workingBlock, expected) << kind;
        EXPECT_EQ(rig.log(), QStringList{"Saved " + rig.path("s.svo")}) << kind;
    }
}

// Write first so the working block holds the servo's bytes; the saved block then carries the two
// edits.
TEST(SaveCommand, OpenAfterSaveGivesTheSameEditor)
{
    FilesRig rig(850);
    WriteButton(rig.commands, rig.keyboard);
    rig.editor.rztrAngle.setPosition(42);
    rig.editor.ckInv.setChecked(true);
    rig.dialogs.answers = {rig.path("s.svo")};
    rig.files.saveFile();
    const WorkingBlock saved = rig.workingBlock;

    rig.editor.rztrAngle.setPosition(200);
    rig.editor.ckInv.setChecked(false);
    // Scrambling both the editor and the block makes the later equality show that Open restored
    // every byte and both controls.
    rig.workingBlock.fill(0);
    rig.dialogs.answers = {rig.path("s.svo")};
    rig.files.openFile();
    EXPECT_EQ(rig.workingBlock, saved);
    EXPECT_EQ(rig.editor.rztrAngle.position(), 42);
    EXPECT_TRUE(rig.editor.ckInv.checked());
}

// Kind 0 and kind 760 (the latter after a Read) both count as unknown: Save logs one line, shows
// no dialog and creates no file.
TEST(SaveCommand, WithoutAKnownKindCreatesNoFile)
{
    for (std::int32_t kind : {0, 760}) {
        FilesRig rig(kind);
        if (kind == 760) ReadButton(rig.commands, rig.keyboard);
        rig.clearRecords();
        rig.dialogs.answers = {rig.path("s.svo")};
        rig.files.saveFile();
        EXPECT_FALSE(QFile::exists(rig.path("s.svo"))) << kind;
        EXPECT_EQ(rig.log(), QStringList{"No servo kind known: nothing saved."}) << kind;
        EXPECT_TRUE(rig.dialogs.shown.empty());
    }
}

// The kind-438 record lies at 0x55A7 in the servo's image; after a Write, Save stores the 22 bytes
// sent, with the angle control's 170 at offset 9.
TEST(SaveCommand, AKind438WriteThenSaveStoresTheRecordAsSent)
{
    FilesRig rig(438);
    rig.editor.rztrAngle.setPosition(170);
    WriteButton(rig.commands, rig.keyboard);
    const std::vector<std::uint8_t> sent = rig.servoBytes(0x55A7, 22);
    rig.dialogs.answers = {rig.path("s.svo")};
    rig.files.saveFile();

    const QByteArray file = rig.readFile("s.svo");
    ASSERT_EQ(file.size(), 22);
    EXPECT_EQ(file, QByteArray(reinterpret_cast<const char*>(sent.data()), 22));
    EXPECT_EQ(std::uint8_t(file[9]), 170);
}

// No answers are queued, so both dialogs are cancelled; block, log, error box and temporary
// directory all stay as they were.
TEST(FileCommands, CancelChangesNothing)
{
    FilesRig rig(850);
    rig.workingBlock.fill(0x42);
    const WorkingBlock before = rig.workingBlock;
    rig.files.openFile();
    rig.files.saveFile();
    EXPECT_EQ(rig.workingBlock, before);
    EXPECT_TRUE(rig.log().isEmpty());
    EXPECT_TRUE(rig.errors.texts.isEmpty());
    EXPECT_TRUE(QDir(rig.dir.path()).isEmpty());
}

// Five answers in order: a missing file, the FIFO, the directory itself, a path under missing
// folders, and the FIFO again for Save; each failure puts one message naming its path in the error
// box.
TEST(FileCommands, AFileThatCannotBeOpenedOrCreatedEndsInTheErrorBox)
{
    FilesRig rig(850);
    rig.workingBlock.fill(0x42);
    const WorkingBlock before = rig.workingBlock;
    const QString missing = rig.path("missing.svo");
    // Opening a pipe would wait for a writer; a directory holds no bytes.
    const QString pipe = rig.path("pipe.svo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString uncreatable = rig.path("no/such/dir/s.svo");
    rig.dialogs.answers = {missing, pipe, rig.dir.path(), uncreatable, pipe};
    rig.files.openFile();
    rig.files.openFile();
    rig.files.openFile();
    rig.files.saveFile();
    rig.files.saveFile();  // saving would put a plain file in the pipe's place

    EXPECT_EQ(rig.errors.texts, (QStringList{"Cannot open file " + missing, "Cannot open file " + pipe,
                                             "Cannot open file " + rig.dir.path(), "Cannot create file " + uncreatable,
                                             "Cannot create file " + pipe}));
    EXPECT_EQ(rig.workingBlock, before);
    EXPECT_TRUE(rig.log().isEmpty());
    // The node is still a FIFO afterwards, so the failed Save neither removed nor replaced it.
    struct stat node {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &node), 0);
    EXPECT_TRUE(S_ISFIFO(node.st_mode));
}

// An opened file against the servo the poll read: one line per parameter that differs, marks
// on the editor, and revert back to the servo's values.
TEST(OpenCommand, SaysHowTheFileDiffersFromTheServoAndMarksIt)
{
    FilesRig rig(850);
    const std::vector<std::uint8_t> servo = rig.servoBytes(0, 95);
    const int travel = servo[4];
    QByteArray file(reinterpret_cast<const char*>(servo.data()), 95);
    // Offsets 4 and 5 get 140, or 141 if the servo already holds 140, so the file always differs;
    // a servo at 140 gives the line "Travel Range: 140 → 141".
    file[4] = char(travel == 140 ? 141 : 140);
    file[5] = file[4];
    const QString opened = QString::number(static_cast<std::uint8_t>(file[4]));
    const auto loaded = [&rig](const char* name) {
        return "Loaded " + rig.path(name) + ": press Write to send it to the servo";
    };

    rig.dialogs.answers = {rig.writeFile("same.svo", QByteArray(reinterpret_cast<const char*>(servo.data()), 95)),
                           rig.writeFile("other.svo", file)};
    rig.files.openFile();
    EXPECT_EQ(rig.log(), (QStringList{loaded("same.svo"), "Same as the servo"}));
    rig.clearRecords();

    rig.files.openFile();
    EXPECT_EQ(rig.log(),
              (QStringList{loaded("other.svo"), QStringLiteral("Travel Range: %1 → %2").arg(travel).arg(opened)}));
    // The travel caption is marked with the servo's value, not the file's.
    EXPECT_EQ(rig.editor.lbl2.mark(), QStringLiteral("read from servo: %1").arg(travel));
    // Opened values alone do not count as unwritten edits; moving damping by one and back turns
    // the flag on and off again.
    EXPECT_FALSE(rig.changes.hasUnwrittenEdits()) << "the opened values are kept in their file";
    rig.editor.rztrDamping.setPosition(rig.editor.rztrDamping.position() + 1);
    EXPECT_TRUE(rig.changes.hasUnwrittenEdits()) << "an edit after the Open";
    rig.editor.rztrDamping.setPosition(rig.editor.rztrDamping.position() - 1);
    EXPECT_FALSE(rig.changes.hasUnwrittenEdits()) << "the edit undone";

    rig.changes.revert();
    EXPECT_EQ(rig.editor.rztrAngle.position(), travel);
    EXPECT_TRUE(rig.editor.lbl2.mark().isEmpty());
}

// A file that moves several controls of a kind: each is marked against the servo once the
// editor shows the whole file, and the marks are worked out once for the whole Open.
struct SeveralChangesCase {
    const char* name;
    std::int32_t kind;
    std::uint16_t address;  // of the servo's image
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // offset, value the file holds there
    QStringList keys;
    std::vector<const EditorControl*> (*captions)(const ParameterEditor&);  // that should be marked
};

void PrintTo(const SeveralChangesCase& c, std::ostream* os)
{
    *os << c.name;
}

class SeveralChanges : public testing::TestWithParam<SeveralChangesCase> {};

TEST_P(SeveralChanges, AreEachMarkedAndWorkedOutOncePerOpen)
{
    const SeveralChangesCase& c = GetParam();
    FilesRig rig(c.kind);
    // The file is the servo's image at the case's address, of the kind's length, with only the
    // listed bytes changed.
    const qsizetype length = ParameterImageLength(c.kind);
    const std::vector<std::uint8_t> servo = rig.servoBytes(c.address, std::size_t(length));
    QByteArray file(reinterpret_cast<const char*>(servo.data()), length);
    for (auto [offset, value] : c.bytes) {
        // A listed byte equal to the servo's would produce no change, so such a case is rejected
        // rather than passing without testing anything.
        ASSERT_NE(servo[offset], value) << "offset " << offset << " must differ from the servo";
        file[qsizetype(offset)] = char(value);
    }
    int worked = 0;
    // Counts changesChanged signals during Open; exactly one shows the marks were worked out once,
    // after the whole file was shown.
    QObject::connect(&rig.changes, &EditorChanges::changesChanged, [&worked] { ++worked; });
    rig.dialogs.answers = {rig.writeFile("several.svo", file)};

    rig.files.openFile();

    QStringList keys;
    for (const ParameterChange& change : rig.changes.changes()) keys.append(change.key);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(rig.log().size(), 1 + c.keys.size()) << rig.log().join('\n').toStdString();
    for (const EditorControl* caption : c.captions(rig.editor))
        EXPECT_TRUE(caption->mark().startsWith("read from servo: "));
    EXPECT_EQ(worked, 1);
}

using PE = ParameterEditor;
using Marked = std::vector<const EditorControl*>;

// Byte counts and key counts differ: for kind 850 four bytes give four keys because Travel and
// TravelCopy give one key while OptionFlags 0xD2 gives both soft_start and inversion; for kind 438
// four bytes give three keys.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SeveralChanges,
    testing::Values(
        SeveralChangesCase{"kind850", 850, 0,
                           {{block850::Travel, 140}, {block850::TravelCopy, 140}, {block850::Neutral, 150},
                            {block850::OptionFlags, 0xD2}},
                           {"travel_range", "servo_neutral", "soft_start", "inversion"},
                           [](const PE& e) { return Marked{&e.lbl2, &e.lbl6, &e.ckSoftStart, &e.ckInv}; }},
        SeveralChangesCase{"kind855", 855, 0,
                           {{block855::Power, 150}, {block855::ProPtlTime, 30}},
                           {"pwm_power_percent", "proptl_s"},
                           [](const PE& e) { return Marked{&e.lbl13, &e.lbl12}; }},
        SeveralChangesCase{"kind438", 438, kRecord438Address,
                           {{record438::Travel, 180}, {record438::TravelCopy, 180}, {record438::Damping, 50},
                            {record438::Power, 180}},
                           {"travel_range", "damping_factor", "pwm_power_percent"},
                           [](const PE& e) { return Marked{&e.lbl2, &e.lbl4, &e.lbl3}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The damping edit is unwritten, so Open asks first: no keeps edit, block and an empty log; yes
// loads the file, and the count reaching 2 shows the question comes each time.
TEST(OpenCommand, AsksBeforeItReplacesUnwrittenEdits)
{
    FilesRig rig(850);
    rig.editor.rztrDamping.setPosition(333);
    const WorkingBlock before = rig.workingBlock;
    rig.dialogs.answers = {rig.writeFile("p.svo", pattern(95, 5)), rig.writeFile("p.svo", pattern(95, 5))};
    rig.questions.answer = false;
    rig.files.openFile();
    EXPECT_EQ(rig.questions.asked.size(), 1);
    EXPECT_EQ(rig.editor.rztrDamping.position(), 333);
    EXPECT_EQ(rig.workingBlock, before);
    EXPECT_TRUE(rig.log().isEmpty());

    rig.questions.answer = true;
    rig.files.openFile();
    EXPECT_EQ(rig.questions.asked.size(), 2);
    EXPECT_EQ(bytesOf(rig.workingBlock, 95), pattern(95, 5));
}

}  // namespace

// Save to .json keeps the editor's values and the servo's own bytes as raw; Open of it gives back
// every byte of the image, the ones no control shows too.
TEST(ReadableFiles, SaveThenOpenIsByteExact)
{
    // For each kind the servo's image is copied into the working block (kind 438 from 0x55A7), the
    // angle edited, and the .json saved, reopened and saved again.
    for (std::int32_t kind : {850, 855, 438}) {
        SCOPED_TRACE(kind);
        FilesRig rig(kind);
        const qsizetype length = ParameterImageLength(kind);
        const auto servo = rig.servoBytes(kind == 438 ? 0x55A7 : 0, std::size_t(length));
        std::copy(servo.begin(), servo.end(), rig.workingBlock.begin());  // as a Write leaves it
        rig.editor.rztrAngle.setPosition(42);
        rig.dialogs.answers = {rig.path("p.json")};
        rig.files.saveFile();
        const WorkingBlock saved = rig.workingBlock;
        const WorkingBlock shown = rig.editorFingerprint();
        const QByteArray file = rig.readFile("p.json");
        // The "raw" field holds the image as hex text, compared with QByteArray::toHex of the
        // servo's bytes.
        const QByteArray raw = QJsonDocument::fromJson(file).object().value("raw").toString().toLatin1();
        EXPECT_EQ(raw, QByteArray(reinterpret_cast<const char*>(servo.data()), length).toHex());
        // The edit is in the parameters, not in raw (kind 855 shows no travel range).
        if (kind != 855) {
            EXPECT_NE(raw, bytesOf(saved, length).toHex());
        }

        // Moving the angle, filling the block with 0x77 and clearing EditorMatchesServo make each
        // later check show what Open itself restored.
        rig.editor.rztrAngle.setPosition(200);
        rig.workingBlock.fill(0x77);
        rig.session.state.EditorMatchesServo = false;
        rig.dialogs.answers = {rig.path("p.json")};
        rig.files.openFile();
        EXPECT_EQ(bytesOf(rig.workingBlock, length), bytesOf(saved, length));
        EXPECT_EQ(rig.editorFingerprint(), shown);
        EXPECT_TRUE(rig.session.state.EditorMatchesServo);

        rig.dialogs.answers = {rig.path("again.json")};
        rig.files.saveFile();
        EXPECT_EQ(rig.readFile("again.json"), file);
    }
}

// A partial file changes its keys only; a refused one leaves everything and names the key.
TEST(ReadableFiles, OpenAppliesOnlyTheFilesKeysOrNamesTheOneItRefuses)
{
    // Write first so servo and working block agree; the inversion edit after it is the unwritten
    // edit the first Open asks about.
    FilesRig rig(850);
    WriteButton(rig.commands, rig.keyboard);
    rig.editor.ckInv.setChecked(true);
    // Writes a parameter file with the given parameters object and kind, opens it and returns only
    // this Open's lines, since cxm1 is cleared first.
    const auto open = [&rig](const QByteArray& parameters, int kind = 850) {
        rig.writeFile("o.json", R"({ "format": "servo-parameters", "version": 1, "kind": )" + QByteArray::number(kind)
                                    + R"(, "parameters": )" + parameters + " }");
        rig.dialogs.answers = {rig.path("o.json")};
        rig.session.cxm1.clear();
        rig.files.openFile();
        return rig.session.cxm1.lines();
    };
    EXPECT_EQ(open(R"({ "travel_range": 140 })").value(0),
              "Loaded " + rig.path("o.json") + ": press Write to send it to the servo");
    EXPECT_EQ(rig.editor.rztrAngle.position(), 140);
    // The file applies to the servo's values, as a write of it does: the edit it does not name is
    // dropped, after the question.
    EXPECT_FALSE(rig.editor.ckInv.checked());
    EXPECT_EQ(rig.questions.asked.size(), 1);

    const WorkingBlock before = rig.workingBlock;
    const QStringList badValue = open(R"({ "travel_range": 300 })");
    ASSERT_EQ(badValue.size(), 1);
    // A travel_range of 300 is refused with one line naming the key and value, and nothing is
    // applied.
    EXPECT_TRUE(badValue.first().contains(": travel_range: 300")) << badValue.first().toStdString();
    const QStringList wrongKind = open(R"({ "travel_range": 100 })", 855);
    ASSERT_EQ(wrongKind.size(), 1);
    EXPECT_TRUE(wrongKind.first().contains(": kind: ")) << wrongKind.first().toStdString();
    EXPECT_EQ(rig.editor.rztrAngle.position(), 140);
    EXPECT_EQ(rig.workingBlock, before);
}
