// The session's events: logind's object path of a session id, and the double handing each event to the
// handlers subscribed at that moment.
#include "platform/DBusSessionEvents.h"
#include "platform/ManualSessionEvents.h"

#include <gtest/gtest.h>

using vantle::platform::DBusSessionEvents;

TEST(DBusSessionEvents, sessionObjectPathEscapesAsLogindDoes)
{
    struct Row {
        const char *id;
        const char *path;
    } rows[] = {
        {"c2", "/org/freedesktop/login1/session/c2"},
        {"2", "/org/freedesktop/login1/session/_32"},
        {"12", "/org/freedesktop/login1/session/_312"},
        {"a-b.c", "/org/freedesktop/login1/session/a_2db_2ec"},
        {"", "/org/freedesktop/login1/session/_"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(DBusSessionEvents::sessionObjectPath(QString::fromLatin1(row.id)), QString::fromLatin1(row.path));
    }
}

TEST(ManualSessionEvents, eventsReachTheSubscribedHandlersOnly)
{
    vantle::platform::ManualSessionEvents events;
    int unlocks = 0;
    int activations = 0;
    auto unlocked = events.onScreenUnlocked([&] { ++unlocks; });
    auto activated = events.onSessionActivated([&] { ++activations; });

    events.unlockScreen();
    events.activateSession();
    activated.reset();
    events.activateSession();

    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(activations, 1);
}
