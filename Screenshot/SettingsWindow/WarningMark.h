// The small marks beside a settings message, painted rather than taken from a font, so they look the same
// whatever fonts the desktop has: a warning triangle, and the check of a passed test.
#pragma once

#include <QColor>
#include <QPixmap>

namespace WarningMark {

QPixmap warning(const QColor &color);
QPixmap passed(const QColor &color);

}
