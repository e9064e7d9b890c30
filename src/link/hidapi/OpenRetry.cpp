/*
 * Makes at least one attempt even when tries is zero or negative, and pauses only between
 * attempts, never after the last one.
 */
#include "link/hidapi/OpenRetry.h"

CheckOutFailure retryWhileDenied(int tries, const std::function<CheckOutFailure()>& attempt,
                                 const std::function<void()>& pause)
{
    CheckOutFailure result = attempt();
    for (int done = 1; result == CheckOutFailure::PermissionDenied && done < tries; ++done) {
        pause();
        result = attempt();
    }
    return result;
}
