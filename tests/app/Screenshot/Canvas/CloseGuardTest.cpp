// The close guard on a plain window: the window's own veto comes first, an answer given during the check decides
// the close, a later yes closes the window without asking again, and a removed guard lets every close through.
#include "CloseGuard.h"

#include "TestApplication.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct GuardBed {
    GuardBed()
    {
        ensureApplication();
        window.show();
    }

    CloseGuard::Check recording(std::function<void(std::function<void(bool)>)> respond)
    {
        return [this, respond](QWidget *closing, std::function<void(bool)> decide) {
            ++checks;
            EXPECT_EQ(closing, &window);
            respond(std::move(decide));
        };
    }

    QWidget window;
    int checks = 0;
};

TEST(CloseGuardTest, anAnswerDuringTheCheckDecides)
{
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        GuardBed bed;
        CloseGuard guard(&bed.window, bed.recording([answer](auto decide) { decide(answer); }));
        EXPECT_EQ(bed.window.close(), answer);
        EXPECT_EQ(bed.window.isVisible(), !answer);
        EXPECT_EQ(bed.checks, 1);
    }
}

TEST(CloseGuardTest, aLaterYesClosesTheWindowWithoutAskingAgain)
{
    GuardBed bed;
    std::function<void(bool)> later;
    CloseGuard guard(&bed.window, bed.recording([&](auto decide) { later = std::move(decide); }));
    EXPECT_FALSE(bed.window.close());
    EXPECT_TRUE(bed.window.isVisible());
    ASSERT_TRUE(later);
    later(true);
    EXPECT_FALSE(bed.window.isVisible());
    EXPECT_EQ(bed.checks, 1);
    // The pass was used up: the next close is checked again.
    bed.window.show();
    bed.window.close();
    EXPECT_EQ(bed.checks, 2);
}

TEST(CloseGuardTest, aLaterNoKeepsTheWindow)
{
    GuardBed bed;
    std::function<void(bool)> later;
    CloseGuard guard(&bed.window, bed.recording([&](auto decide) { later = std::move(decide); }));
    bed.window.close();
    later(false);
    EXPECT_TRUE(bed.window.isVisible());
}

TEST(CloseGuardTest, theWindowsOwnVetoComesFirst)
{
    GuardBed bed;
    bool allow = false;
    CloseGuard::setWindowVeto(&bed.window, [&] { return allow; });
    CloseGuard guard(&bed.window, bed.recording([](auto decide) { decide(true); }));
    EXPECT_FALSE(bed.window.close());
    EXPECT_TRUE(bed.window.isVisible());
    EXPECT_EQ(bed.checks, 0) << "no check, no question";
    allow = true;
    EXPECT_TRUE(bed.window.close());
    EXPECT_EQ(bed.checks, 1);
}

TEST(CloseGuardTest, aRemovedGuardLetsTheCloseThrough)
{
    GuardBed bed;
    {
        CloseGuard guard(&bed.window, bed.recording([](auto decide) { decide(false); }));
        EXPECT_FALSE(bed.window.close());
    }
    EXPECT_TRUE(bed.window.close());
    EXPECT_EQ(bed.checks, 1);
}

}
