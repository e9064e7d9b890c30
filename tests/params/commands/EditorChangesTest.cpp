/*
 * Tests how the editor tracks edits against the values the servo holds, using a CommandRig that
 * holds an editor, a change tracker, the commands, a keyboard state and a scripted question box. A
 * parameterised table moves one track bar per servo kind, then checks the caption mark, the single
 * recorded change and what revert restores. The other tests check four things: Write clears every
 * mark, overload levels count as edits only while protection is checked, Read asks before it drops
 * unwritten edits, and Default asks with the servo's name and then shows the factory values.
 */
#include "CommandRig.h"

#include "link/ServoText.h"
#include "memory/MemoryMap.h"

#include <gtest/gtest.h>

namespace {

using PE = ParameterEditor;
using Bytes = std::vector<std::uint8_t>;

// Asked questions are compared by exact string equality, so this text must match the command's
// wording character for character.
const QString kDiscardQuestion =
    "The editor holds changes that are neither written to the servo nor saved to a file. Discard them?";

// A value of each kind's editor moved away from what the servo holds, and the caption that names it.
struct MarkCase {
    const char* name;
    std::int32_t kind;
    // A pointer to the editor member that the case moves, so one test body works for every kind's
    // own track bar and caption.
    TrackBar PE::*bar;
    Caption PE::*caption;
    int position;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarkTable : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkTable, AnEditMarksItsCaptionAndRevertShowsTheServosValueAgain)
{
    const MarkCase& c = GetParam();
    CommandRig rig(c.kind);
    ReadButton(rig.commands, rig.keyboard);
    TrackBar& bar = rig.editor.*c.bar;
    Caption& caption = rig.editor.*c.caption;
    const int servoPosition = bar.position();
    // Keeps the part of the caption after the first ": " as the servo's shown value; for a caption
    // "X: 128" this gives "128", and the mark is expected to quote it.
    const QString servoText = caption.text().section(QStringLiteral(": "), 1);
    // Right after Read, the editor equals the servo, so nothing may be marked or counted yet; this
    // is the baseline that revert must return to.
    EXPECT_TRUE(caption.mark().isEmpty());
    EXPECT_FALSE(rig.changes.hasUnwrittenEdits());

    bar.setPosition(c.position);
    // The mark quotes the value read from the servo, so a user can see what revert would bring
    // back.
    EXPECT_EQ(caption.mark(), QStringLiteral("read from servo: ") + servoText);
    // ASSERT stops the test here, so the revert checks never run against a wrong change count.
    ASSERT_EQ(rig.changes.changes().size(), 1);
    EXPECT_TRUE(rig.changes.hasUnwrittenEdits());

    // Revert must move the bar back, clear the mark and empty the change list together.
    rig.changes.revert();
    EXPECT_EQ(bar.position(), servoPosition);
    EXPECT_TRUE(caption.mark().isEmpty());
    EXPECT_TRUE(rig.changes.changes().isEmpty());
    EXPECT_FALSE(rig.changes.hasUnwrittenEdits());
}

// Each position must differ from the servo's value, or no change would be recorded; the lambda
// uses the case name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(Kinds, MarkTable,
                         testing::Values(MarkCase{"kind850", 850, &PE::rztrAngle, &PE::lbl2, 200},
                                         MarkCase{"kind855", 855, &PE::rztr2, &PE::lbl12, 3},
                                         MarkCase{"kind438", 438, &PE::rztrDamping, &PE::lbl4, 77}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorChanges, AWriteOfTheEditsLeavesNothingMarkedOrUnwritten)
{
    CommandRig rig(850);
    // Negating the current state makes the checkbox differ from the servo, whatever the servo
    // held.
    rig.editor.ckSoftStart.setChecked(!rig.editor.ckSoftStart.checked());
    EXPECT_FALSE(rig.editor.ckSoftStart.mark().isEmpty());
    WriteButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.log(), QStringList{"Success write parameter!"});
    EXPECT_TRUE(rig.editor.ckSoftStart.mark().isEmpty());
    EXPECT_FALSE(rig.changes.hasUnwrittenEdits());
}

TEST(EditorChanges, OverloadLevelsThatWriteWouldNotSendAreNoChange)
{
    CommandRig rig(850);
    // Copies the servo's 95-byte block, then clears the protection bit, so ShowParameters loads
    // the editor as if the servo had overload protection off.
    Bytes servo = rig.servoBytes(0, 95);
    servo[block850::OptionFlags] &= ~option850::OverloadProtection;
    rig.changes.ShowParameters(850, servo.data());
    ASSERT_FALSE(rig.editor.ckOLpro.checked());
    // ShowParameters counts the shown bytes as the servo's own values, so loading them records no
    // change.
    ASSERT_TRUE(rig.changes.changes().isEmpty());
    // With protection off the levels stay where they are and are not assembled.
    rig.editor.edtL2PWM.setValue(99);
    // Level 2 is edited to 99 but, with protection off, it is not sent, so the tracker must stay
    // empty and lbl9 unmarked.
    EXPECT_TRUE(rig.changes.changes().isEmpty());
    EXPECT_TRUE(rig.editor.lbl9.mark().isEmpty());
    // Switched on, they go to the servo: the level's row is marked.
    rig.editor.ckOLpro.setChecked(true);
    EXPECT_FALSE(rig.editor.ckOLpro.mark().isEmpty());
    EXPECT_FALSE(rig.editor.lbl9.mark().isEmpty());
}

TEST(ReadCommand, AsksBeforeItReplacesUnwrittenEdits)
{
    CommandRig rig(850);
    ReadButton(rig.commands, rig.keyboard);
    // A first Read with no edits has nothing to lose, so no question may be asked.
    EXPECT_TRUE(rig.questions.asked.isEmpty()) << "nothing to lose, nothing asked";
    // Clears log and request records, so the checks below see only the following Reads.
    rig.clearRecords();

    rig.editor.rztrAngle.setPosition(17);
    rig.questions.answer = false;  // keep editing
    ReadButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.questions.asked, QStringList{kDiscardQuestion});
    // A declined question must stop Read before it logs or sends anything, and the edit to 17 must
    // survive.
    EXPECT_TRUE(rig.log().isEmpty());
    EXPECT_TRUE(rig.requests().empty());
    EXPECT_EQ(rig.editor.rztrAngle.position(), 17);

    rig.questions.answer = true;  // discard
    ReadButton(rig.commands, rig.keyboard);
    EXPECT_EQ(rig.log(), QStringList{"Success read parameter!"});
    // Byte 4 of the servo block is the travel that rztrAngle shows, so after discarding the bar
    // holds the servo's value again.
    EXPECT_EQ(rig.editor.rztrAngle.position(), rig.servoBytes(4, 1)[0]);
    EXPECT_FALSE(rig.changes.hasUnwrittenEdits());
}

TEST(DefaultCommand, AsksNamingTheServoThenShowsTheFactoryValues)
{
    CommandRig rig(850);
    // Writes 201 into the simulated servo at address 4; the ASSERT makes sure the later comparison
    // with the factory value is meaningful.
    ASSERT_TRUE(rig.adapter->servo()->poke(4, Bytes{201}));  // travel, away from the factory's
    ReadButton(rig.commands, rig.keyboard);
    ASSERT_EQ(rig.editor.rztrAngle.position(), 201);
    rig.clearRecords();

    DefaultButton(rig.commands, rig.keyboard);
    // The question must name the servo by the text converted from the name Read stored in the link
    // state.
    const QString name = ServoText(rig.session.state.ServoNameText);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(rig.questions.asked,
              QStringList{QStringLiteral("Restore factory settings of %1? The servo's present settings are kept "
                                         "in a backup.")
                              .arg(name)});
    // Default logs its own success and then Read's, because it reads the restored values back into
    // the editor.
    EXPECT_EQ(rig.log(), (QStringList{"Success to default!", "Success read parameter!"}));
    const int factoryTravel = rig.servoBytes(4, 1)[0];
    // Proves the factory travel differs from 201, so the next check shows a real reload and not
    // the old value.
    EXPECT_NE(factoryTravel, 201);
    EXPECT_EQ(rig.editor.rztrAngle.position(), factoryTravel);
    EXPECT_TRUE(rig.changes.changes().isEmpty());
}

}  // namespace
