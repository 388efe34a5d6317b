// How an area or window capture ended, for the one who asked for it.
#pragma once

#include <QString>

struct CaptureOutcome {
    enum class Kind { Failed, PermissionDenied, Captured, Cancelled, Busy, GaveUpForSystemDialog };

    Kind kind = Kind::Cancelled;
    // The status text set for a failure; empty otherwise.
    QString message;

    static CaptureOutcome of(Kind kind, QString message = {}) { return {kind, std::move(message)}; }
    bool operator==(const CaptureOutcome &) const = default;
};
