// Finds dialogs of other programs over the screen: the capture steps aside while one covers the capture
// monitor, and the first-run guide asks whether a prompt came up after it asked for something. A dialog is a
// viewable top-level of another process whose type is a dialog or a notification, or whose state is modal.
#pragma once

#include "platform/WindowList.h"

#include <QRect>
#include <QSet>
#include <QString>
#include <vector>

// Window numbers that were up before something began; they never count afterwards.
using WindowBaseline = QSet<quint32>;

struct DialogHit {
    vantle::platform::ListedWindow window;
    QRect frame;
};

class SystemDialogs {
public:
    // The list must outlive the detector; the process id is ours, whose windows never count.
    explicit SystemDialogs(vantle::platform::WindowList &windows, qint64 ownProcessId);

    // Dialogs taken at the start of a capture, before the screen is frozen.
    WindowBaseline notificationAlertBaseline();
    static bool isNotificationAlertWindow(const vantle::platform::ListedWindow &window);
    // The dialogs of the list not in the baseline, of another process, meeting the screen, in the list's order.
    static std::vector<DialogHit> systemDialogs(const std::vector<vantle::platform::ListedWindow> &windows,
                                                const WindowBaseline &baseline, qint64 ownProcessId,
                                                const QRect &screenFrame);
    std::vector<DialogHit> systemDialogsOverScreen(const WindowBaseline &baseline, const QRect &screenFrame);
    // True when a dialog covers the screen now, after logging all of them in one line under the tag.
    bool systemDialogOverCaptureScreen(const WindowBaseline &baseline, const QRect &screenFrame, const QString &tag);
    static QString dialogWindowDescription(const vantle::platform::ListedWindow &window);

    // Every window up now, for the first-run guide's baseline.
    WindowBaseline onScreenWindowNumbers();
    // A dialog or a window kept above others, not ours (an unknown process counts as another), not in the
    // baseline.
    static bool isSystemPromptWindow(const vantle::platform::ListedWindow &window, qint64 ownProcessId,
                                     const WindowBaseline &baseline);
    static std::vector<vantle::platform::ListedWindow>
    systemPromptWindows(const std::vector<vantle::platform::ListedWindow> &windows, const WindowBaseline &baseline,
                        qint64 ownProcessId);
    bool systemPromptIsUp(const WindowBaseline &baseline, const QString &tag);
    static QString promptWindowDescription(const vantle::platform::ListedWindow &window);

private:
    vantle::platform::WindowList &windows;
    qint64 ownProcessId;
};
