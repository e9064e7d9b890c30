/*
 * Tests retryWhileDenied, which repeats an attempt up to a limit only while it gives
 * PermissionDenied, calls the pause between attempts, and returns the last outcome.
 */
#include "link/hidapi/OpenRetry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using F = CheckOutFailure;

struct RetryCase {
    const char* name;
    // Once an attempt has used up the listed outcomes, later attempts repeat the last one, so one
    // entry can stand for a run of the same outcome.
    std::vector<F> outcomes;  // what each attempt gives; the last one repeats
    int attempts;
    F result;
};

TEST(RetryWhileDenied, RetriesOnlyWhileDeniedAndPausesBetweenAttempts)
{
    const RetryCase cases[] = {
        {"opens at once", {F::None}, 1, F::None},
        {"rule lands after two tries", {F::PermissionDenied, F::PermissionDenied, F::None}, 3, F::None},
        {"never allowed", {F::PermissionDenied}, 10, F::PermissionDenied},
        {"gone is not retried", {F::NotFound}, 1, F::NotFound},
        {"denied, then gone", {F::PermissionDenied, F::NotFound}, 2, F::NotFound},
    };
    for (const RetryCase& c : cases) {
        int attempts = 0;
        int pauses = 0;
        const F result = retryWhileDenied(
            10,
            [&] {
                // The index saturates at the last outcome; attempts is counted here as each
                // attempt happens.
                const auto index = std::min<std::size_t>(attempts++, c.outcomes.size() - 1);
                // Exactly one pause must come before every attempt except the first.
                EXPECT_EQ(pauses, attempts - 1) << c.name << ": a pause must come between two attempts";
                return c.outcomes[index];
            },
            [&] { ++pauses; });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(attempts, c.attempts) << c.name;
        EXPECT_EQ(pauses, c.attempts - 1) << c.name;
    }
}

}  // namespace
