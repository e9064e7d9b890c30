#include "cli/TerminalSeams.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The model question of a firmware update: --yes answers yes; with no terminal to ask on and no
// --yes the answer is no, so that an unattended run never writes a firmware of unknown fit.
TEST(TerminalConfirmation, AnswersWithoutATerminal)
{
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    EXPECT_TRUE(TerminalConfirmation(true).confirm(QStringLiteral("SV850HV")));
    EXPECT_FALSE(TerminalConfirmation(false).confirm(QStringLiteral("SV850HV")));
}

TEST(ArgumentFileDialogs, AnswerWithThePathAndTellWhetherAsked)
{
    ArgumentFileDialogs dialogs;
    dialogs.setPath(QStringLiteral("a.svo"));
    EXPECT_FALSE(dialogs.asked());
    EXPECT_EQ(dialogs.getOpenFileName({}, 1), QStringLiteral("a.svo"));
    EXPECT_TRUE(dialogs.asked());
    dialogs.setPath({});
    EXPECT_EQ(dialogs.getSaveFileName({}, 1), std::nullopt);
}

}  // namespace
