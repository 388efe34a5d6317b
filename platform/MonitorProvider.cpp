// The choices every monitor provider makes the same way, over the list its implementation reads.
#include "platform/MonitorProvider.h"

#include <cmath>

namespace vantle::platform {

std::optional<Monitor> MonitorProvider::primary() const
{
    const QList<Monitor> all = monitors();
    if (all.isEmpty())
        return std::nullopt;
    const int index = primaryIndex();
    return all.value(index >= 0 && index < all.size() ? index : 0);
}

std::optional<Monitor> MonitorProvider::monitorAt(QPoint point) const
{
    for (const Monitor &monitor : monitors()) {
        if (monitor.frame.contains(point))
            return monitor;
    }
    return primary();
}

std::optional<Monitor> MonitorProvider::monitorUnderPointer() const
{
    return monitorAt(pointer());
}

std::optional<Monitor> MonitorProvider::monitorWithId(quint32 id) const
{
    for (const Monitor &monitor : monitors()) {
        if (monitor.id == id)
            return monitor;
    }
    return std::nullopt;
}

QRect MonitorProvider::nativeRectFor(const QRect &frame, double pixelRatio)
{
    const auto scaled = [pixelRatio](int value) { return static_cast<int>(std::floor(value * pixelRatio)); };
    return QRect(scaled(frame.x()), scaled(frame.y()), scaled(frame.width()), scaled(frame.height()));
}

}
