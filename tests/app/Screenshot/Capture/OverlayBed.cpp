// The overlay tests' shared bed: set-up and tear-down of the shared window's class state, and input to it.
#include "OverlayBed.h"

#include "Diagnostics.h"
#include "InputEvents.h"
#include "TestApplication.h"

#include <QCoreApplication>

// Only the bounds are set; the frame stays unknown.
vantle::platform::ListedWindow dialogWindow(quint32 number)
{
    vantle::platform::ListedWindow window;
    window.number = number;
    window.processId = 99;
    window.windowClass = QStringLiteral("Zenity");
    window.types = {QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")};
    window.bounds = QRect(50, 50, 200, 100);
    return window;
}

void OverlayBed::SetUp()
{
    ensureApplication();
    setDiagnosticLog(&log);
    RegionSelectWindow::setClock(&clock);
}

void OverlayBed::TearDown()
{
    // The window goes first, while its clock and the log are still installed; both pointers are
    // cleared afterwards so that the static state doesn't outlast the test's objects.
    RegionSelectWindow::shutDown();
    RegionSelectWindow::setClock(nullptr);
    setDiagnosticLog(nullptr);
    // Objects handed to deleteLater are destroyed now, since no event loop may run before the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

RegionSelectWindow *OverlayBed::overlayWindow() const
{
    return RegionSelectWindow::warmWindow();
}

QWidget *OverlayBed::view() const
{
    RegionSelectWindow *window = overlayWindow();
    // Null when there is no warm window, which dragAndRelease turns into a test failure.
    return window ? window->contentView() : nullptr;
}

void OverlayBed::dragAndRelease(QPointF from, QPointF to)
{
    QWidget *target = view();
    ASSERT_NE(target, nullptr);
    sendMouse(target, QEvent::MouseButtonPress, from);
    sendMouse(target, QEvent::MouseMove, to);
    sendMouse(target, QEvent::MouseButtonRelease, to);
}

std::function<bool(const RegionSelectWindow *)> OverlayBed::onScreenProbe()
{
    // The flag is read at each call, so a test can change it after handing the probe over; the bed
    // must outlive the probe.
    return [this](const RegionSelectWindow *) { return overlayOnScreen; };
}
