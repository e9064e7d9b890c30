#pragma once

#include "core/AppContext.h"
#include "app/TForm1.h"
#include "sim/SimulatedController.h"

#include "app/LogView.h"
#include <memory>

// The main window on a simulated adapter, with pauses that do not wait.
struct WindowHarness {
    struct NoSleep final : Sleeper {
        void Sleep(std::chrono::milliseconds) override {}
    };

    explicit WindowHarness(SimulatedAdapter::Config config = {}, bool pluggedAtStart = true,
                           Commands commands = {})
        : adapter(std::make_shared<SimulatedAdapter>(config))
    {
        if (!pluggedAtStart) adapter->unplug();
        auto owned = std::make_unique<SimulatedController>(adapter);
        controller = owned.get();
        context = std::make_unique<AppContext>(std::move(owned), sleeper);
        form = std::make_unique<TForm1>(context->session, context->editor, context->rules, context->blockEditor,
                                        context->changes, context->presence, std::move(commands));
    }

    // The editor holds values as after a Read, so it takes input.
    void editorHoldsValues() { context->session.shown.setEditorFilled(); }

    // What the log view shows, line by line.
    QStringList shownLog() const { return form->cxm1->toPlainText().split(QLatin1Char('\n')); }

    NoSleep sleeper;
    std::shared_ptr<SimulatedAdapter> adapter;
    SimulatedController* controller;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<TForm1> form;
};
