// What the completions of one loaded capture's exports, copies and bakes share after its canvas may be gone:
// whether the record's scene was written again since an export began, the newest thumbnail bake already applied,
// and how many copies were asked for.
// Used on the GUI thread only.
#pragma once

#include "CanvasView.h"

#include <QtGlobal>

struct CanvasView::RecordCell {
    // Scenes written to the record since the capture was loaded.
    quint64 persists = 0;
    // The process-wide number of the latest bake whose file became the record's thumbnail.
    quint64 latestBakeApplied = 0;
    // Copies of the capture asked for; a failed copy takes its mark back only while it is the latest.
    quint64 copiesAsked = 0;
};
