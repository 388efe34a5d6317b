// Moving the window is the window manager's own move (startSystemMove), so snapping and edges behave as with
// its title bar.
#include "TitlebarActionArea.h"

#include <QMouseEvent>
#include <QWindow>

using vantle::platform::TitlebarDoubleClick;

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

void TitlebarActionArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (QWindow *handle = window()->windowHandle())
        handle->startSystemMove();
}

void TitlebarActionArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    perform(reader->action(), window());
}
