// Focus around a capture: which application was in front before it, so focus can be handed back when the
// selection is cancelled, and the notices after start-up (the ready alert when access has newly arrived, else
// the running toast under the tray icon).
//
// For now it remembers nothing and shows nothing: no snapshot is taken, nothing is handed back, the ready
// notice is never due and no toast appears.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vantle::platform {
class SettingsStore;
}

class CaptureFocus {
public:
    // The application that was in front before the capture: its process and its active window.
    struct Snapshot {
        qint64 processId = 0;
        quint32 window = 0;
    };

    // Starts following which application is in front.
    static void start();
    static std::optional<Snapshot> takeSnapshot();
    static void handBack(const Snapshot &snapshot);
    // Whether the ready alert is due on this launch; records a launch without access so that a later launch
    // with access shows it.
    static bool readyNoticeDue(bool hasAccess, vantle::platform::SettingsStore &defaults);
    // The toast under the tray icon saying the application runs, with the capture shortcut when there is one.
    static void showRunningToast(const std::optional<QString> &shortcut);
};
