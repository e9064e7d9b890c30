#pragma once

#include "link/hidapi/UdevEventFilter.h"

#include <functional>
#include <memory>

// News of HID nodes coming and going, handed over from the event loop for as long as it lives.
class NodeWatch {
public:
    virtual ~NodeWatch() = default;
};

// Starts telling `handler` of every node event. Null where the machine tells nothing: the
// caller then has to enumerate now and then.
std::unique_ptr<NodeWatch> WatchNodes(std::function<void(const UdevEvent&)> handler);
