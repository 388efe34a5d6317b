// The dialog is a plain non-modal Qt colour dialog without buttons or alpha: its colour streams through
// currentColorChanged while the user drags, and the link decides when a run of such colours ends.
#include "ColorPanelLink.h"

#include "ToolState.h"

#include "platform/SettingsStore.h"
#include "platform/SystemClock.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// The dialog's top sits this far below the parent window's top, level with the editor's canvas.
constexpr int belowParentTop = 56;
constexpr int besideParent = 8;

// A dialog the link held when the application was already gone: see the destructor.
QColorDialog *dialogLeftAtExit = nullptr;

}

ColorPanelLink &ColorPanelLink::shared()
{
    static vantle::platform::SystemClock clock;
    static ColorPanelLink link(clock);
    return link;
}

ColorPanelLink::ColorPanelLink(vantle::platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , clock(clock)
    , mouseIsDown([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); })
{
}

ColorPanelLink::~ColorPanelLink()
{
    // The process's link is a static, destroyed after the application object, when a widget can no longer be
    // destroyed: a dialog still held then is left to the end of the process, kept where it can be found.
    if (!QCoreApplication::instance()) {
        dialogLeftAtExit = colorDialog.release();
        return;
    }
    if (watchingMouse)
        qApp->removeEventFilter(this);
    if (colorDialog)
        colorDialog->removeEventFilter(this);
}

void ColorPanelLink::setFrameStore(vantle::platform::SettingsStore *store)
{
    frameStore = store;
}

void ColorPanelLink::setWindowSystem(vantle::platform::WindowSystem *system)
{
    windowSystem = system;
}

void ColorPanelLink::setMouseIsDown(std::function<bool()> down)
{
    mouseIsDown = std::move(down);
}

QColorDialog *ColorPanelLink::dialog()
{
    if (!colorDialog) {
        colorDialog = std::make_unique<QColorDialog>();
        colorDialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        colorDialog->setWindowTitle(QStringLiteral("Colors"));
        colorDialog->installEventFilter(this);
        connect(colorDialog.get(), &QColorDialog::currentColorChanged, this, [this](const QColor &color) {
            if (showingColor)
                return;
            if (const std::optional<ToolColor> picked = ToolColor::fromColor(color))
                receive(*picked);
        });
    }
    return colorDialog.get();
}

void ColorPanelLink::open(ToolColor color, QWidget *parent, ToolState &tools, std::function<void(ToolColor)> apply)
{
    close();
    QColorDialog *panel = dialog();
    // Showing the caller's colour is no change of the user's, so it starts no run.
    showingColor = true;
    panel->setCurrentColor(QColor(color.r, color.g, color.b));
    showingColor = false;

    QPointer<ToolState> weakTools(&tools);
    binding = Binding{
        std::move(apply),
        [weakTools] {
            if (weakTools && weakTools->beginRecolorRun)
                weakTools->beginRecolorRun();
        },
        [weakTools] {
            if (weakTools && weakTools->endRecolorRun)
                weakTools->endRecolorRun();
        },
        [weakTools](ToolColor picked) {
            if (weakTools)
                weakTools->recordRecentColor(picked);
        },
    };
    qApp->installEventFilter(this);
    watchingMouse = true;
    parentWindow = parent ? parent->window() : nullptr;
    if (parentWindow) {
        parentWindow->installEventFilter(this);
        parentGone = connect(parentWindow, &QObject::destroyed, this, [this] { closeWithParent(); });
    }

    if (!panel->isVisible())
        place(parentWindow);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void ColorPanelLink::receive(ToolColor color)
{
    if (!binding)
        return;
    if (!pending)
        binding->beginRun();
    pending = color;
    applyingTick = true;
    binding->apply(color);
    applyingTick = false;
    scheduleSettle(settleDelay);
}

void ColorPanelLink::scheduleSettle(std::chrono::milliseconds delay)
{
    settleTimer = clock.singleShot(delay, [this] { settleWhenMouseIsUp(); });
}

void ColorPanelLink::settleWhenMouseIsUp()
{
    if (!binding)
        return;
    if (mouseIsDown && mouseIsDown()) {
        scheduleSettle(settleDelay);
        return;
    }
    settle();
}

void ColorPanelLink::settle()
{
    // An apply that reaches a settle through the palette's own closures must not end its own run.
    if (applyingTick)
        return;
    settleTimer.reset();
    if (!pending)
        return;
    const ToolColor last = *pending;
    pending.reset();
    if (binding) {
        binding->endRun();
        binding->record(last);
    }
}

void ColorPanelLink::close()
{
    settle();
    if (watchingMouse) {
        qApp->removeEventFilter(this);
        watchingMouse = false;
    }
    if (parentWindow)
        parentWindow->removeEventFilter(this);
    disconnect(parentGone);
    parentWindow = nullptr;
    binding.reset();
}

bool ColorPanelLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        settle();
    } else if (colorDialog && watched == colorDialog.get() && event->type() == QEvent::Hide) {
        saveFrame();
        close();
    } else if (watched == parentWindow && event->type() == QEvent::Hide) {
        closeWithParent();
    }
    return QObject::eventFilter(watched, event);
}

void ColorPanelLink::closeWithParent()
{
    // A dialog left linked to a closed editor would send its colours to an editor that is gone.
    close();
    if (colorDialog)
        colorDialog->hide();
}

QPoint ColorPanelLink::placement(const QSize &size, const QRect &parentFrame, const QRect &screenArea)
{
    int x = parentFrame.x() + parentFrame.width() + besideParent;
    if (x + size.width() > screenArea.x() + screenArea.width())
        x = parentFrame.x() - besideParent - size.width();
    int y = parentFrame.y() + belowParentTop;
    x = std::min(std::max(x, screenArea.x()), screenArea.x() + screenArea.width() - size.width());
    y = std::min(std::max(y, screenArea.y()), screenArea.y() + screenArea.height() - size.height());
    return {x, y};
}

void ColorPanelLink::place(QWidget *parent)
{
    QColorDialog *panel = dialog();
    if (frameStore) {
        if (const std::optional<QByteArray> frame = frameStore->data(frameKey);
            frame && panel->restoreGeometry(*frame))
            return;
    }
    panel->adjustSize();
    QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before its first map the dialog has no frame yet; the window manager says what it will add, and the
    // dialog's own rectangle goes inside the frame the rule places.
    QMargins border;
    if (windowSystem) {
        panel->winId();
        border = windowSystem->frameExtents(panel->windowHandle());
    }
    const QSize frameSize = panel->size().grownBy(border);
    QRect frame(QPoint(), frameSize);
    if (parent)
        frame.moveTopLeft(placement(frameSize, parent->frameGeometry(), screen->availableGeometry()));
    else
        frame.moveCenter(screen->availableGeometry().center());
    const QRect client = frame.marginsRemoved(border);
    panel->setGeometry(client);
    // A hidden widget only notes its geometry; its native window, made already when the border was asked,
    // would map at the old one.
    if (QWindow *handle = panel->windowHandle(); handle && !panel->isVisible())
        handle->setGeometry(client);
}

void ColorPanelLink::saveFrame()
{
    if (frameStore && colorDialog)
        frameStore->setData(frameKey, colorDialog->saveGeometry());
}
