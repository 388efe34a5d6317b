// The choices every monitor provider shares: the primary monitor (the first when the desktop names none), the
// monitor under a point, lookup by id, and native rectangles from frames and ratios.
#include "platform/ManualMonitorProvider.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using vantle::platform::ManualMonitorProvider;
using vantle::platform::Monitor;
using vantle::platform::MonitorProvider;

namespace {

Monitor monitor(quint32 id, QRect frame)
{
    return Monitor{id, QStringLiteral("m%1").arg(id), frame, frame, 1.0};
}

}

TEST(MonitorProvider, primaryIsTheNamedOneElseTheFirst)
{
    ManualMonitorProvider provider;
    EXPECT_FALSE(provider.primary());

    provider.setMonitors({monitor(1, QRect(0, 0, 100, 100)), monitor(2, QRect(100, 0, 100, 100))});
    EXPECT_EQ(provider.primary()->id, 1u);

    provider.setMonitors({monitor(1, QRect(0, 0, 100, 100)), monitor(2, QRect(100, 0, 100, 100))}, 1);
    EXPECT_EQ(provider.primary()->id, 2u);
}

TEST(MonitorProvider, monitorUnderThePointerElseThePrimary)
{
    ManualMonitorProvider provider;
    provider.setMonitors({monitor(1, QRect(0, 0, 100, 100)), monitor(2, QRect(100, 0, 100, 100))}, 1);
    struct Row {
        QPoint pointer;
        quint32 expected;
    } rows[] = {{QPoint(10, 10), 1}, {QPoint(150, 99), 2}, {QPoint(99, 0), 1}, {QPoint(500, 500), 2}};
    for (const Row &row : rows) {
        provider.setPointer(row.pointer);
        EXPECT_EQ(provider.monitorUnderPointer()->id, row.expected) << row.pointer.x() << "," << row.pointer.y();
    }
}

TEST(MonitorProvider, lookupByIdFindsOnlyMonitorsStillThere)
{
    ManualMonitorProvider provider;
    QSignalSpy changed(&provider, &MonitorProvider::monitorsChanged);
    provider.setMonitors({monitor(1, QRect(0, 0, 100, 100))});
    EXPECT_TRUE(provider.monitorWithId(1));

    provider.setMonitors({monitor(2, QRect(0, 0, 100, 100))});
    EXPECT_FALSE(provider.monitorWithId(1));
    EXPECT_EQ(changed.count(), 2);
}

TEST(MonitorProvider, nativeRectangleCutsFractionsDown)
{
    struct Row {
        QRect frame;
        double ratio;
        QRect native;
    } rows[] = {
        {QRect(0, 0, 1440, 900), 2.0, QRect(0, 0, 2880, 1800)},
        {QRect(0, 0, 1366, 767), 1.25, QRect(0, 0, 1707, 958)},
        {QRect(1280, 0, 640, 400), 1.5, QRect(1920, 0, 960, 600)},
        {QRect(0, 0, 1280, 800), 1.0, QRect(0, 0, 1280, 800)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(MonitorProvider::nativeRectFor(row.frame, row.ratio), row.native) << row.ratio;
}
