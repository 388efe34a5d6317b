// The box through which one engine export reaches a closure: made for each call, handed to the engine as its
// completion context, and taken back and deleted by the callback, which the engine calls exactly once.
#pragma once

#include "Sources/Bridge/VantleAnnotationBridge.h"

#include <functional>
#include <memory>
#include <utility>

class ExportCompletion {
public:
    using Run = std::function<void(bool ok, VantleWriteFailure failure)>;

    // A new box for one engine call; the engine owns it until its callback runs.
    static void *make(Run run) { return new ExportCompletion(std::move(run)); }
    // The same for a caller that needs only whether the file was written.
    static void *make(std::function<void(bool ok)> run)
    {
        return make(Run([run = std::move(run)](bool ok, VantleWriteFailure) { run(ok); }));
    }

    // The engine's completion (a VantleExportCallback).
    static void callback(bool ok, VantleWriteFailure failure, void *context)
    {
        const std::unique_ptr<ExportCompletion> box(static_cast<ExportCompletion *>(context));
        box->run(ok, failure);
    }

private:
    explicit ExportCompletion(Run run)
        : run(std::move(run))
    {
    }

    Run run;
};
