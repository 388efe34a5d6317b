// The open-or-closed state of one control's popover. Each opening builds fresh content; closing, by any means,
// discards it and tells the control.
#pragma once

#include "Popover.h"

#include <QObject>
#include <QPointer>
#include <functional>

class PopoverToggle : public QObject {
    Q_OBJECT

public:
    PopoverToggle(QWidget *anchor, std::function<QWidget *()> makeContent, Popover::Side side = Popover::Side::Below);

    bool isOpen() const { return current && current->isVisible(); }
    Popover *popover() const { return current; }
    void open();
    void close();
    void toggle();

signals:
    void closed();

private:
    QWidget *anchor;
    std::function<QWidget *()> makeContent;
    Popover::Side side;
    QPointer<Popover> current;
};
