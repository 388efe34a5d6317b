// The delegate as the settings window sees it: the record store only once it is open, and never when no data
// folder is usable; the recovery offer; no editor window open; and test sinks that replace another owner's.
#include "ShellFixture.h"

#include "RecentsStore.h"

#include <QFile>

namespace {

class AppDelegateSettingsTest : public ShellFixture {
protected:
    AppDelegateSettingsTest() { completeOnboarding(); }
};

}

TEST_F(AppDelegateSettingsTest, theStoreIsOfferedOnlyOnceItIsOpen)
{
    AppDelegate &app = makeDelegate();
    EXPECT_EQ(app.openRecentsStore(), nullptr) << "nothing is open before start-up";
    app.runStartup();
    EXPECT_EQ(app.openRecentsStore(), &app.recents());
    EXPECT_EQ(app.recoveryOffer(), &app.recovery());
    EXPECT_FALSE(app.isEditorWindowOpen());
}

TEST_F(AppDelegateSettingsTest, aStoreThatCouldNotOpenIsNotOffered)
{
    // A data folder below a regular file cannot be made, even as root.
    const QString file = dataHome.path() + "/plain-file";
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    dataEnvironment.reset();
    dataEnvironment = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", file + "/below");
    AppDelegate &app = makeDelegate();
    app.runStartup();
    EXPECT_EQ(app.openRecentsStore(), nullptr);
}

TEST_F(AppDelegateSettingsTest, aSinkReplacesAnotherOwnersAndIsRemovedOnlyByItsOwn)
{
    AppDelegate &app = makeDelegate();
    app.runStartup();
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    SettingsDelegate &hooks = app;
    hooks.installSink(HotKeySlot::Area, first, [] { return true; });
    hooks.installSink(HotKeySlot::Area, second, [] { return true; });
    hooks.removeTestSink(HotKeySlot::Area, first);
    EXPECT_TRUE(app.hasTestSink(HotKeySlot::Area)) << "the first owner's sink was already replaced";
    hooks.removeTestSink(HotKeySlot::Area, second);
    EXPECT_FALSE(app.hasTestSink(HotKeySlot::Area));
}
