// Stands between the editor window and its closing: a close (the title bar's button, Alt+F4, "Close All
// Windows") first asks the window's own veto, then the canvas's unsaved-changes check. An answer that comes
// later (after the question or a save) closes the window then, without asking again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class CloseGuard : public QObject {
    Q_OBJECT

public:
    // Runs the check for the window; decide gets true to close, at once or later.
    using Check = std::function<void(QWidget *window, std::function<void(bool)> decide)>;

    // Watches the window's close events until the guard goes.
    CloseGuard(QWidget *window, Check check);
    ~CloseGuard() override;

    // The window's own say: false keeps it open before any check runs. An empty veto removes it.
    static void setWindowVeto(QWidget *window, std::function<bool()> veto);

    // The window whose closes are watched; null once it is gone.
    QWidget *guardedWindow() const { return window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool shouldClose();

    QPointer<QWidget> window;
    Check check;
    // A later yes closes the window once more; that close goes through.
    bool passNextClose = false;
    bool deciding = false;
};
