// The shutter sound: loaded once on the utility pool, silent until then, "system" obeying the desktop's event
// sound switch, "always" restarting the sound, "off" silent and never loading.
#include "ShutterSound.h"

#include "platform/ManualEventSound.h"
#include "platform/ManualTaskDispatcher.h"

#include <gtest/gtest.h>

using Mode = AppSettings::ShutterSoundMode;

namespace {

class ShutterSoundTest : public ::testing::Test {
protected:
    void finishLoad()
    {
        dispatcher.runUtilityTasks();
        dispatcher.runMainTasks();
    }

    vantle::platform::ManualEventSound sound;
    vantle::platform::ManualTaskDispatcher dispatcher;
    ShutterSound shutter{sound, dispatcher};
};

}

TEST_F(ShutterSoundTest, firstCaptureAfterThePreloadPlays)
{
    shutter.preload();
    EXPECT_TRUE(shutter.isLoading());
    finishLoad();

    shutter.play(Mode::System);

    EXPECT_TRUE(shutter.isLoaded());
    EXPECT_FALSE(shutter.isLoading());
    EXPECT_EQ(sound.calls(), (QStringList{"load camera-shutter", "play camera-shutter"}));
}

TEST_F(ShutterSoundTest, requestWhileLoadingIsSilentAndStartsNoSecondLoad)
{
    shutter.preload();

    shutter.play(Mode::System);
    shutter.play(Mode::Always);
    shutter.preload();
    finishLoad();

    EXPECT_EQ(sound.calls(), QStringList{"load camera-shutter"});
}

TEST_F(ShutterSoundTest, requestBeforeAnyLoadStartsOneSilently)
{
    shutter.play(Mode::Always);

    EXPECT_TRUE(shutter.isLoading());
    EXPECT_EQ(dispatcher.pendingUtilityTasks(), 1);
    finishLoad();
    EXPECT_EQ(sound.calls(), QStringList{"load camera-shutter"});
}

TEST_F(ShutterSoundTest, modesOnceLoaded)
{
    struct Row {
        const char *name;
        Mode mode;
        bool desktopWantsSounds;
        QStringList calls;
    } rows[] = {
        {"system plays", Mode::System, true, {"play camera-shutter"}},
        {"system obeys the desktop's switch", Mode::System, false, {}},
        {"always cuts off a running sound and plays", Mode::Always, true, {"stop", "play camera-shutter"}},
        {"always ignores the desktop's switch", Mode::Always, false, {"stop", "play camera-shutter"}},
        {"off is silent", Mode::Off, true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        vantle::platform::ManualEventSound rowSound;
        ShutterSound rowShutter(rowSound, dispatcher);
        rowShutter.preload();
        finishLoad();
        rowSound.setEventSoundsEnabled(row.desktopWantsSounds);

        rowShutter.play(row.mode);

        EXPECT_EQ(rowSound.calls().mid(1), row.calls);
    }
}

TEST_F(ShutterSoundTest, alwaysTwiceRestartsTheSound)
{
    shutter.preload();
    finishLoad();

    shutter.play(Mode::Always);
    shutter.play(Mode::Always);

    EXPECT_EQ(sound.calls(), (QStringList{"load camera-shutter", "stop", "play camera-shutter", "stop",
                                          "play camera-shutter"}));
}

TEST_F(ShutterSoundTest, offNeitherPlaysNorLoads)
{
    shutter.play(Mode::Off);

    EXPECT_FALSE(shutter.isLoading());
    EXPECT_EQ(dispatcher.pendingUtilityTasks(), 0);
    EXPECT_TRUE(sound.calls().isEmpty());
}

TEST_F(ShutterSoundTest, withoutASoundServerEveryRequestIsSilentAndLoadsAgain)
{
    sound.setLoadSucceeds(false);
    shutter.preload();
    finishLoad();
    EXPECT_FALSE(shutter.isLoaded());

    shutter.play(Mode::System);
    finishLoad();
    shutter.play(Mode::Always);
    finishLoad();

    EXPECT_EQ(sound.loadCount(), 3);
    EXPECT_EQ(sound.calls().filter("play").size(), 0);

    // Once a server answers, the sound plays from the next request on.
    sound.setLoadSucceeds(true);
    shutter.play(Mode::Always);
    finishLoad();
    shutter.play(Mode::Always);
    EXPECT_EQ(sound.calls().last(), QStringLiteral("play camera-shutter"));
}

TEST_F(ShutterSoundTest, freeFunctionsReachTheInstalledSoundAndNothingElse)
{
    playShutterSound(Mode::Always);
    preloadShutterSound();
    EXPECT_EQ(dispatcher.pendingUtilityTasks(), 0);

    installShutterSound(&shutter);
    preloadShutterSound();
    finishLoad();
    playShutterSound(Mode::System);
    installShutterSound(nullptr);

    EXPECT_EQ(sound.calls(), (QStringList{"load camera-shutter", "play camera-shutter"}));
}

TEST_F(ShutterSoundTest, loadFinishingAfterTheSoundWentAwayIsDropped)
{
    {
        ShutterSound shortLived(sound, dispatcher);
        shortLived.preload();
        dispatcher.runUtilityTasks();
    }
    EXPECT_EQ(dispatcher.runMainTasks(), 1);
}
