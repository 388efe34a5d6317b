// The order Tab visits a card's controls in. Each control is put right after the first one, last to first:
// Qt 6.4 leaves a pair alone when its first widget is followed by the card itself, whose focus goes to a
// proxy, so chaining pair by pair can silently keep the old order.
#pragma once

#include <QList>

class QWidget;

namespace TabOrder {

// Null entries are skipped.
void chain(const QList<QWidget *> &widgets);

}
