// What the X11 grabber says without grabbing: a Wayland session is refused plainly, before any connection.
#include "TestApplication.h"

#include "platform/X11ScreenGrabber.h"

#include <gtest/gtest.h>

using vantle::platform::GrabFailure;
using vantle::platform::X11ScreenGrabber;

TEST(X11ScreenGrabber, waylandSessionNeedsX11)
{
    struct Row {
        const char *variable;
        const char *value;
    } rows[] = {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.variable);
        ScopedEnvironment session(row.variable, QString::fromLatin1(row.value));
        // A display that does not exist: the answer must come before any attempt to reach it.
        X11ScreenGrabber grabber(":65000");

        const auto result = grabber.grab(QRect(0, 0, 10, 10));

        ASSERT_TRUE(std::holds_alternative<GrabFailure>(result));
        EXPECT_EQ(std::get<GrabFailure>(result).description, QStringLiteral("capturing needs an X11 session"));
        EXPECT_EQ(std::get<GrabFailure>(result).kind, GrabFailure::Kind::Failed);
    }
}

TEST(X11ScreenGrabber, unreachableServerFailsWithoutHanging)
{
    ScopedEnvironment session("XDG_SESSION_TYPE", QStringLiteral("x11"));
    ScopedEnvironment wayland("WAYLAND_DISPLAY", QString());
    X11ScreenGrabber grabber(":65000");

    const auto result = grabber.grab(QRect(0, 0, 10, 10));

    ASSERT_TRUE(std::holds_alternative<GrabFailure>(result));
    EXPECT_EQ(std::get<GrabFailure>(result).description, QStringLiteral("the x server cannot be reached"));
    grabber.warmUp();
}
