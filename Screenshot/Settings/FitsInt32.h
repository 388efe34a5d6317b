// The bridge takes sizes and strides as int32_t; a Qt count is checked before it is narrowed to one.
#pragma once

#include <QtGlobal>
#include <limits>

// Not negative, and no larger than an int32_t holds.
inline bool fitsInt32(qint64 value)
{
    return value >= 0 && value <= std::numeric_limits<qint32>::max();
}
