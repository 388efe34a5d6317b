// Reopening, the question whether to quit, and the last steps before the process ends: the shortcuts let go,
// the open scene written, the clean-exit mark after every queued write, the lock and socket released, and the
// relaunch when one was asked for.
#include "AppDelegate.h"

#include "Diagnostics.h"
#include "GlobalHotKey.h"
#include "OnboardingController.h"
#include "RecentsStore.h"
#include "Relaunch.h"
#include "TerminationSignals.h"
#include "WindowPresentation.h"

#include "platform/SingleInstance.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QWidget>

namespace {

void bringWindowForward(WindowPresentation &presentation, QWidget *window)
{
    presentation.bringToFront([window = QPointer<QWidget>(window)] {
        if (!window)
            return;
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
}

// A window with a title bar of the window manager's: not a popup, tool, overlay or frameless panel.
bool hasTitleBar(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    const Qt::WindowFlags flags = window->windowFlags();
    return (type == Qt::Window || type == Qt::Dialog)
        && !(flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint));
}

}

void AppDelegate::handleReopen()
{
    if (!launched)
        return;
    if (QApplication::activeModalWidget() != nullptr) {
        services.windowSystem.activate();
        return;
    }
    if (const auto live = guide) {
        live->bringToFront();
        return;
    }
    if (editorWindowVisible()) {
        bringWindowForward(services.presentation, qobject_cast<QWidget *>(activeEditorObject())->window());
        return;
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && hasTitleBar(window)) {
            bringWindowForward(services.presentation, window);
            return;
        }
    }
    hooks.showRunningToast(areaShortcutLabel());
}

AppDelegate::TerminateReply AppDelegate::shouldTerminate()
{
    QObject *editor = activeEditorObject();
    if (editor == nullptr) {
        if (guide)
            guide->setTerminating();
        return TerminateReply::Now;
    }
    struct Cells {
        bool inCall = true;
        std::optional<bool> answer;
    };
    const auto cells = std::make_shared<Cells>();
    QPointer<AppDelegate> weak(this);
    hooks.confirmUnsavedOnQuit(editor, [weak, cells](bool ok) {
        if (ok && weak && weak->guide)
            weak->guide->setTerminating();
        // A cancelled quit also drops a requested relaunch.
        if (!ok)
            relaunchAfterQuit = false;
        if (cells->inCall)
            cells->answer = ok;
        else if (weak)
            weak->lateTerminateReply(ok);
    });
    cells->inCall = false;
    if (cells->answer)
        return *cells->answer ? TerminateReply::Now : TerminateReply::Cancel;
    return TerminateReply::Later;
}

void AppDelegate::requestQuit()
{
    if (quitPending || terminated)
        return;
    switch (shouldTerminate()) {
    case TerminateReply::Now:
        finishQuit();
        return;
    case TerminateReply::Cancel:
        return;
    case TerminateReply::Later:
        quitPending = true;
        return;
    }
}

void AppDelegate::lateTerminateReply(bool ok)
{
    if (!quitPending)
        return;
    quitPending = false;
    if (ok)
        finishQuit();
}

void AppDelegate::finishQuit()
{
    willTerminate();
    hooks.exit(0);
}

void AppDelegate::willTerminate()
{
    if (terminated)
        return;
    terminated = true;
    for (const HotKeySlot slot : HotKeySlots::all)
        hotKey(slot).unregister();
    // The open scene goes into its record now, without waiting for the autosave delay.
    if (AutosaveFlushable *editor = recentsStore->activeEditor())
        editor->flushAutosave();
    // Behind every queued write: the clean-exit mark, so the next start offers no recovery. A quit without
    // questions that leaves annotations in no saved image keeps the mark of a run that did not end cleanly, so
    // the next start offers them back.
    const bool cleanExit = !keepRecoveryOffer;
    // Thumbnails are not worth waiting for: the backfill ends with the record at hand, so the wait below is for
    // the queued writes and that one record, however many records the backfill had left.
    recentsStore->stopBackgroundWork();
    recentsStore->queue().sync([this, cleanExit] {
        if (cleanExit)
            recentsStore->close();
    });
    if (!cleanExit)
        logDiagnostic(QStringLiteral("[quit] unsaved annotations stay in their record for the next start"));
    // Before a relaunch, so the new copy can own them.
    services.instance.release();
    hooks.relaunchApplication();
}

void AppDelegate::terminateForSignal(int signalNumber)
{
    // The session may be ending: nothing is asked, unsaved annotations stay in their record.
    logDiagnostic(QStringLiteral("[quit] signal %1: quitting without questions").arg(signalNumber));
    if (guide)
        guide->setTerminating();
    quitPending = false;
    QObject *editor = activeEditorObject();
    keepRecoveryOffer = editor && hooks.hasUnsavedWork(editor);
    finishQuit();
}

void AppDelegate::installTerminationSignals()
{
    terminationSignals = std::make_unique<TerminationSignals>();
    connect(terminationSignals.get(), &TerminationSignals::received, this, &AppDelegate::terminateForSignal);
}
