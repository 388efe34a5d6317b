// The box through which one engine export reaches a closure: made for each call, handed to the engine as its
// completion context, and taken back and deleted by the callback, which the engine calls exactly once.
#pragma once

#include "Sources/Bridge/VantleAnnotationBridge.h"

#include <functional>
#include <memory>
#include <utility>

class ExportCompletion {
public:
    // A new box for one engine call; the engine owns it until its callback runs.
    static void *make(std::function<void(bool)> run) { return new ExportCompletion(std::move(run)); }

    // The engine's completion (a VantleExportCallback).
    static void callback(bool ok, void *context)
    {
        const std::unique_ptr<ExportCompletion> box(static_cast<ExportCompletion *>(context));
        box->run(ok);
    }

private:
    explicit ExportCompletion(std::function<void(bool)> run)
        : run(std::move(run))
    {
    }

    std::function<void(bool)> run;
};
