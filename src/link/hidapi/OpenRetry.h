#pragma once

#include "link/HidController.h"

#include <functional>

// Runs `attempt` until it gives anything but PermissionDenied or `tries` attempts are used up,
// calling `pause` between two attempts. The access rule of a freshly plugged device can land
// just after its node appears, so a denied open is worth a few quick retries.
CheckOutFailure retryWhileDenied(int tries, const std::function<CheckOutFailure()>& attempt,
                                 const std::function<void()>& pause);
