// The two alerts of the capture flows: "ready to capture" on the first launch that has screen access after one
// that had none, and "capture failed" when a capture fails with no editor window open.
//
// For now neither shows: the ready alert does nothing and the capture-failed alert closes at once.
#pragma once

#include <QString>
#include <functional>
#include <optional>

void showReadyAlert(const std::optional<QString> &shortcut);
// `closed` runs once the alert is gone.
void showCaptureFailedAlert(std::function<void()> closed);
