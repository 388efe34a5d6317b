// The popover is deleted later, not at once: it may be closing from inside its own content's click handler.
#include "PopoverToggle.h"

PopoverToggle::PopoverToggle(QWidget *anchor, std::function<QWidget *()> makeContent, Popover::Side side)
    : QObject(anchor)
    , anchor(anchor)
    , makeContent(std::move(makeContent))
    , side(side)
{
}

void PopoverToggle::open()
{
    if (isOpen())
        return;
    auto *made = new Popover(anchor, makeContent(), side);
    current = made;
    connect(made, &Popover::closed, this, [this, made] {
        made->deleteLater();
        if (current == made)
            current = nullptr;
        emit closed();
    });
    made->open();
}

void PopoverToggle::close()
{
    if (current)
        current->close();
}

void PopoverToggle::toggle()
{
    if (isOpen())
        close();
    else
        open();
}
