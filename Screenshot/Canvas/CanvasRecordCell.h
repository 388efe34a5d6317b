// What the completions of one loaded capture's exports and bakes share after its canvas may be gone: whether
// the record's scene was written again since an export began, and the newest thumbnail bake already applied.
// Used on the GUI thread only.
#pragma once

#include "CanvasView.h"

#include <QtGlobal>

struct CanvasView::RecordCell {
    // Scenes written to the record since the capture was loaded.
    quint64 persists = 0;
    // The process-wide number of the latest bake whose file became the record's thumbnail.
    quint64 latestBakeApplied = 0;
};
