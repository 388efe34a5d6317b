/*
 * Drops null entries, then for A, B, C puts C after A and B after A, giving A, B, C.
 */
#include "TabOrder.h"

#include <QWidget>

namespace TabOrder {

void chain(const QList<QWidget *> &widgets)
{
    QList<QWidget *> present;
    for (QWidget *widget : widgets) {
        if (widget)
            present << widget;
    }
    for (qsizetype index = present.size() - 1; index >= 1; --index)
        QWidget::setTabOrder(present.front(), present[index]);
}

}
