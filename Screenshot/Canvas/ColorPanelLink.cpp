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
// Below the title bar and the editor's top bar, where the dialog has to lie over the window.
constexpr int overParentTop = 120;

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
    knownBorder.reset();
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
    const int right = parentFrame.x() + parentFrame.width() + besideParent;
    const int left = parentFrame.x() - besideParent - size.width();
    const int roomRight = screenArea.x() + screenArea.width() - (parentFrame.x() + parentFrame.width());
    const int roomLeft = parentFrame.x() - screenArea.x();
    if (right + size.width() <= screenArea.x() + screenArea.width())
        return keptOnScreen(QRect(QPoint(right, parentFrame.y() + belowParentTop), size), screenArea);
    if (left >= screenArea.x())
        return keptOnScreen(QRect(QPoint(left, parentFrame.y() + belowParentTop), size), screenArea);
    // No room beside a window as wide as the screen: the dialog goes as far out as the screen lets it on the
    // roomier side (the right on a tie), and below the window's top bar, whose colour chip, tools and Save and
    // Copy it would otherwise cover.
    const int x = roomRight >= roomLeft ? right : left;
    return keptOnScreen(QRect(QPoint(x, parentFrame.y() + overParentTop), size), screenArea);
}

QPoint ColorPanelLink::keptOnScreen(const QRect &frame, const QRect &screenArea)
{
    const int x = std::min(std::max(frame.x(), screenArea.x()), screenArea.x() + screenArea.width() - frame.width());
    const int y = std::min(std::max(frame.y(), screenArea.y()), screenArea.y() + screenArea.height() - frame.height());
    return {x, y};
}

QMargins ColorPanelLink::border()
{
    QColorDialog *panel = dialog();
    // Qt learns the border only from the moves it handles and keeps what it read until the next one, which may
    // be the empty border of a window not yet framed; the window manager's own word is asked instead. A manager
    // forgets the border of a window it no longer shows, so a hidden dialog keeps the border last told.
    if (windowSystem) {
        if (!knownBorder || panel->isVisible()) {
            panel->winId();
            const QMargins told = windowSystem->frameExtents(panel->windowHandle());
            if (!told.isNull() || !knownBorder)
                knownBorder = told;
        }
        return *knownBorder;
    }
    const QRect frame = panel->frameGeometry();
    const QRect client = panel->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QRect ColorPanelLink::frame()
{
    return dialog()->geometry().marginsAdded(border());
}

std::optional<QRect> ColorPanelLink::storedFrame() const
{
    if (!frameStore)
        return std::nullopt;
    const std::optional<QByteArray> stored = frameStore->data(frameKey);
    if (!stored)
        return std::nullopt;
    const QList<QByteArray> words = stored->split(' ');
    if (words.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = words[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}

void ColorPanelLink::place(QWidget *parent)
{
    QColorDialog *panel = dialog();
    // The dialog keeps the size its layout gives it; a stored frame says where it goes.
    panel->adjustSize();
    const std::optional<QRect> stored = storedFrame();
    QScreen *screen = stored ? QGuiApplication::screenAt(stored->center()) : nullptr;
    if (!screen && parent)
        screen = parent->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before its first map the dialog has no frame yet; the window manager says what it will add, and the
    // dialog's own rectangle goes inside the frame placed.
    const QMargins edges = border();
    QRect frame(QPoint(), panel->size().grownBy(edges));
    if (stored)
        frame.moveTopLeft(keptOnScreen(QRect(stored->topLeft(), frame.size()), area));
    else if (parent)
        frame.moveTopLeft(placement(frame.size(), parent->frameGeometry(), area));
    else
        frame.moveCenter(area.center());
    const QRect client = frame.marginsRemoved(edges);
    panel->setGeometry(client);
    // A hidden widget only notes its geometry; its native window, made already when the border was asked,
    // would map at the old one.
    if (QWindow *handle = panel->windowHandle(); handle && !panel->isVisible())
        handle->setGeometry(client);
}

void ColorPanelLink::saveFrame()
{
    if (!frameStore || !colorDialog)
        return;
    const QRect kept = frame();
    frameStore->setData(frameKey, QByteArray::number(kept.x()) + ' ' + QByteArray::number(kept.y()) + ' '
                                      + QByteArray::number(kept.width()) + ' ' + QByteArray::number(kept.height()));
}
