#pragma once

#include "link/AdapterPresence.h"
#include "link/HidController.h"
#include "link/ServoPoll.h"
#include "link/Session.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorRules.h"
#include "params/editor/ParameterEditor.h"

#include <memory>

// Everything the window works on, wired together: the session on one HID controller, the
// editor with its rules and its block display, the detection poll and the adapter presence.
struct AppContext {
    AppContext(std::unique_ptr<HidController> controller, Sleeper& sleeper);
    // The adapter goes back before its controller does.
    ~AppContext() { presence.FormDestroy(); }
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Lets the controller report adapters, the ones already plugged in included, once the
    // event loop runs.
    void start() { jv1->start(); }

    Session session;
    ParameterEditor editor;
    EditorRules rules;
    BlockEditor blockEditor;
    ServoPoll poll;
    std::unique_ptr<HidController> jv1;
    AdapterPresence presence;
};
