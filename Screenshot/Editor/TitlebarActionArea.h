// The top bar's empty strip, which stands in for a title bar: a press and drag moves the window through the
// window manager, and a double click does what the desktop is set to do on a title bar.
#pragma once

#include "platform/TitlebarDoubleClick.h"

#include <QWidget>

class TitlebarActionArea : public QWidget {
    Q_OBJECT

public:
    // The reader must outlive the area; null reads GNOME's setting.
    explicit TitlebarActionArea(vantle::platform::TitlebarDoubleClick *doubleClick = nullptr,
                                QWidget *parent = nullptr);
    ~TitlebarActionArea() override;

    // Performs the action on the top-level window of the widget.
    static void perform(vantle::platform::TitlebarDoubleClick::Action action, QWidget *window);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<vantle::platform::TitlebarDoubleClick> ownReader;
    vantle::platform::TitlebarDoubleClick *reader;
};
