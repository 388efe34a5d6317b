// The time label of a recent capture, by calendar date in the local time zone.
#include "RecentTimeLabel.h"

#include "TestApplication.h"

#include <QLocale>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// A QDateTime built without a time zone is read in the process's local zone, so TZ must be in
// place before this is called.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Takes the month name from the system locale, so the expected labels match whatever language the
// tests run in. Only the month matters here; the year and the day just complete a valid date.
QString shortMonth(int month)
{
    return QLocale::system().toString(QDate(2026, month, 1), QStringLiteral("MMM"));
}

struct LabelCase {
    const char *name;
    QDateTime takenAt;
    QDateTime now;
    QString expected;
};

void expectLabels(const std::vector<LabelCase> &cases)
{
    for (const LabelCase &each : cases)
        EXPECT_EQ(recentTimeLabel(each.takenAt, each.now), each.expected) << each.name;
}

}

TEST(RecentTimeLabel, todayYesterdayAndOlderByCalendarDate)
{
    // The zone is set before the table below is built, because its local times and its UTC case
    // depend on it; tzset() makes the C library read the changed variable.
    ScopedEnvironment zone("TZ", QStringLiteral("Europe/Berlin"));
    tzset();
    // In the last case 22:30 UTC on 9 June is 00:30 on 10 June in Berlin, two hours ahead in
    // summer, so the label is Today although the UTC date is the day before.
    expectLabels({
        {"today", local(2026, 6, 10, 9, 5), local(2026, 6, 10, 17, 0), QStringLiteral("Today 09:05")},
        {"yesterday", local(2026, 6, 9, 18, 30), local(2026, 6, 10, 8, 0), QStringLiteral("Yesterday 18:30")},
        {"older", local(2026, 3, 3, 14, 20), local(2026, 6, 10, 8, 0),
         QStringLiteral("3 %1 14:20").arg(shortMonth(3))},
        {"just after midnight", local(2026, 6, 9, 23, 59), local(2026, 6, 10, 0, 1),
         QStringLiteral("Yesterday 23:59")},
        {"two days back near midnight", local(2026, 6, 8, 23, 59), local(2026, 6, 10, 0, 1),
         QStringLiteral("8 %1 23:59").arg(shortMonth(6))},
        // 29 March 2026 has 23 hours in Berlin: calendar dates, not 24-hour spans, decide.
        {"short day, early capture", local(2026, 3, 29, 0, 10), local(2026, 3, 29, 23, 50),
         QStringLiteral("Today 00:10")},
        {"short day, the day before", local(2026, 3, 28, 23, 30), local(2026, 3, 29, 22, 45),
         QStringLiteral("Yesterday 23:30")},
        {"given in UTC, labelled locally", QDateTime(QDate(2026, 6, 9), QTime(22, 30), Qt::UTC),
         local(2026, 6, 10, 9, 0), QStringLiteral("Today 00:30")},
    });
}
