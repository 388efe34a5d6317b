// The top bar's empty strip, which stands in for a title bar: a drag moves the window through the window manager,
// and a double click does what the desktop is set to do on a title bar. The move starts only once the pointer has
// gone the drag distance with the button held: the window manager takes the pointer for the move, and taken at the
// press it would swallow the second click of a double click.
#pragma once

#include "platform/TitlebarDoubleClick.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>

class TitlebarActionArea : public QWidget {
    Q_OBJECT

public:
    // The reader must outlive the area; null reads GNOME's setting.
    explicit TitlebarActionArea(vantle::platform::TitlebarDoubleClick *doubleClick = nullptr,
                                QWidget *parent = nullptr);
    ~TitlebarActionArea() override;

    // Performs the action on the top-level window of the widget.
    static void perform(vantle::platform::TitlebarDoubleClick::Action action, QWidget *window);
    // Whether the pointer, pressed at one point and now at another, has gone far enough to start the move.
    static bool dragStartsMove(QPoint pressedAt, QPoint now);

signals:
    // The window manager was asked to move the window.
    void systemMoveRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<vantle::platform::TitlebarDoubleClick> ownReader;
    vantle::platform::TitlebarDoubleClick *reader;
    // Where the left button went down, while it is held and no move has started.
    std::optional<QPoint> pressedAt;
};
