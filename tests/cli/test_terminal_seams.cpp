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

}  // namespace
