// Moving the window is the window manager's own move (startSystemMove), so snapping and edges behave as with
// its title bar; it starts at the drag distance, as a title bar's own move does.
#include "TitlebarActionArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

using vantle::platform::TitlebarDoubleClick;

// The members are initialised in the header's order, ownReader before reader, so reader can point
// at the owned object. One of the two is always there, which is why the double click uses reader
// without a check.
TitlebarActionArea::TitlebarActionArea(TitlebarDoubleClick *doubleClick, QWidget *parent)
    : QWidget(parent)
    , ownReader(doubleClick ? nullptr : std::make_unique<vantle::platform::GnomeTitlebarDoubleClick>())
    , reader(doubleClick ? doubleClick : ownReader.get())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumWidth(8);
}

TitlebarActionArea::~TitlebarActionArea() = default;

void TitlebarActionArea::perform(TitlebarDoubleClick::Action action, QWidget *window)
{
    if (!window)
        return;
    switch (action) {
    case TitlebarDoubleClick::Action::Minimize: window->showMinimized(); break;
    case TitlebarDoubleClick::Action::None: break;
    case TitlebarDoubleClick::Action::ToggleMaximize:
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
        break;
    }
}

// The distance is the sum of both axes, not the straight line: with a drag distance of 10, going 6
// across and 4 down is enough.
bool TitlebarActionArea::dragStartsMove(QPoint pressedAt, QPoint now)
{
    return (now - pressedAt).manhattanLength() >= QApplication::startDragDistance();
}

void TitlebarActionArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons go to the base class, which ignores the press so that it can reach the
        // parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pressedAt = event->position().toPoint();
}

void TitlebarActionArea::mouseMoveEvent(QMouseEvent *event)
{
    // Without a stored press there is nothing to measure from; that is also the state once a move
    // has started or a double click was handled.
    if (!pressedAt || !event->buttons().testFlag(Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!dragStartsMove(*pressedAt, event->position().toPoint()))
        return;
    // Cleared before the window manager takes over, so one press asks for one move only, even if
    // its release never arrives here.
    pressedAt.reset();
    emit systemMoveRequested();
    // The handle is null until the top-level window has a native window.
    if (QWindow *handle = window()->windowHandle())
        handle->startSystemMove();
}

void TitlebarActionArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt.reset();
    QWidget::mouseReleaseEvent(event);
}

void TitlebarActionArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // Forgets the press, so moving on with the button still held after the second click does not
    // start a window move.
    pressedAt.reset();
    perform(reader->action(), window());
}
