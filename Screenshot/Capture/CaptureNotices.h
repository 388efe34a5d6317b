// The messages about capturing the shell shows: the capture-failed alert (offering to quit and reopen), the
// ready alert on the first launch that has screen access after one that had none, and the texts of the toast
// under the tray icon that says the application is running. Each alert is modal to the application but does
// not block the caller: its closures run once it is answered.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QMessageBox;

namespace CaptureNotices {

inline const QString failedMessage = QStringLiteral("That capture didn't go through");
inline const QString failedDetail =
    QStringLiteral("Nothing was captured. Try again. If it keeps happening, choose Quit & Reopen.");
inline const QString quitAndReopenLabel = QStringLiteral("Quit & Reopen");
inline const QString readyTitle = QStringLiteral("Vantle Screenshot can capture your screen now.");
inline const QString runningTitle = QStringLiteral("Vantle Screenshot is running.");

// The area shortcut's key caps, or nothing while that shortcut is off.
QString readyDetail(const std::optional<QString> &shortcut);
QString runningDetail(const std::optional<QString> &shortcut);

// Shows the capture-failed alert; `closed` runs when it is answered, then `quitAndReopen` when that was the
// answer. Returns the alert, which deletes itself once answered.
QMessageBox *showCaptureFailedAlert(std::function<void()> closed, std::function<void()> quitAndReopen);
// Shows the ready alert unless one is already up (then returns null); `closed` runs once it is answered.
QMessageBox *showReadyAlert(const std::optional<QString> &shortcut, std::function<void()> closed);

}
