#include "link/hidapi/NodeWatch.h"

// Windows is polled: an enumeration through hidapi is cheap, and the controller's poll notices a
// plug or unplug well within the second it has for it.
std::unique_ptr<NodeWatch> WatchNodes(std::function<void(const UdevEvent&)>)
{
    return nullptr;
}
