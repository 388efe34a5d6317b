// Focus around a capture: which window of another program was in front before it, so the shell can give the
// focus back when a selection is cancelled or a countdown starts, and whether our own focus is real (one of our
// titled windows is key) or incidental (a panel such as the tray menu became key right after we were
// activated). Also decides whether the ready notice is due at launch.
#pragma once

#include "platform/WindowSystem.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vantle::platform {
class Clock;
class SettingsStore;
class WindowList;
struct ListedWindow;
}

class CaptureFocus final : public QObject {
public:
    // The other program's window that was in front, and our windows to put behind it again, front to back.
    struct Snapshot {
        // 0 when the program named no process.
        qint64 processId = 0;
        quint32 window = 0;
        // Its WM_CLASS class, for the log.
        QString name;
        std::vector<quint32> windows;
    };

    enum class KeyWindow { None, Titled, Panel, Untitled };

    struct Services {
        vantle::platform::WindowSystem &windows;
        vantle::platform::WindowList &list;
        vantle::platform::Clock &clock;
        qint64 ownProcessId = 0;
    };

    explicit CaptureFocus(Services services, QObject *parent = nullptr);
    ~CaptureFocus() override;

    // Starts following the active window of other programs and our own key windows; call once.
    void start();
    // Nothing when no hand-back will be wanted: we are active with real focus, or no other program was seen.
    std::optional<Snapshot> takeSnapshot();
    // Activates the snapshot's window and puts our windows behind it; nothing while another program is in
    // front or when the program has gone.
    void handBack(const Snapshot &snapshot);

    // What the tracker notes; start() connects them to the application, and tests call them directly.
    void becameActive();
    void resignedActive();
    void windowBecameKey(KeyWindow kind);
    // Which kind of window is key now; the application's active window unless a test decides.
    void setKeyWindowProbe(std::function<KeyWindow()> probe) { keyWindow = std::move(probe); }
    bool ownFocusIsReal() const;

    // A panel counts only when a titled window had been key and it became key over half a second after the
    // activation: then the user works in us.
    static bool ownFocusIsReal(KeyWindow key, bool titledBecameKey, double panelBecameKeyAt, double becameActiveAt);
    // A window a user works in: a normal window or dialog at least 100 x 100.
    static bool isRealWindow(const vantle::platform::ListedWindow &window);
    // A window counts as titled when the window manager decorates it, as a panel when it is a popup or a tool.
    static KeyWindow kindOf(const QWidget *window);

    // Whether the ready alert is due on this launch; records a launch without access so that a later launch
    // with access shows it once.
    static bool readyNoticeDue(bool hasAccess, vantle::platform::SettingsStore &defaults);
    static constexpr const char *seenUnavailableKey = "capture.seenUnavailable";
    static constexpr const char *readyNoticeShownKey = "capture.readyNoticeShown";

private:
    double seconds() const;
    void remember(const vantle::platform::WindowSystem::OtherWindow &other);

    Services services;
    std::optional<Snapshot> remembered;
    bool titledWindowBecameKey = false;
    double panelBecameKeyAt = 0;
    double becameActiveAt = 0;
    std::function<KeyWindow()> keyWindow;
    std::vector<std::unique_ptr<vantle::platform::WindowSystem::Subscription>> subscriptions;
};
