// The auto-save folder: chosen, restored from its bookmark after a restart, judged usable or not, and paused
// without being forgotten when it disappears.
#include "AppSettings.h"

#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"

#include "TestApplication.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vantle::platform::MemoryLoginItem;
using vantle::platform::MemorySettingsStore;

namespace {

// Gives each test an existing folder inside a temporary root, which QTemporaryDir deletes again
// afterwards, and an empty store that can outlive several AppSettings objects.
class AutoSaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // with paths below a root that was not created.
        ASSERT_TRUE(root.isValid());
        folder = root.filePath("Screenshots");
        QDir().mkpath(folder);
    }

    QTemporaryDir root;
    QString folder;
    MemorySettingsStore store;
    MemoryLoginItem loginItem;
};

}

TEST_F(AutoSaveFolderTest, choosingAFolderStoresItsPathAndBookmark)
{
    AppSettings settings(store, loginItem);
    settings.setAutoSaveEnabled(true);
    // The spy starts after auto-save has been switched on, so the single signal it counts comes
    // from choosing the folder.
    QSignalSpy canAutoSaveChanges(&settings, &AppSettings::canAutoSaveChanged);

    settings.setAutoSaveDirectory(folder);

    EXPECT_EQ(settings.autoSaveDirectory(), folder);
    EXPECT_EQ(store.string("save.autoSaveDirectory"), folder);
    // The bookmark here is the folder's path as UTF-8 bytes, which lets other tests write one by
    // hand.
    EXPECT_EQ(store.data("save.autoSaveDirectoryBookmark"), folder.toUtf8());
    EXPECT_EQ(settings.autoSaveAccess(), folder);
    EXPECT_FALSE(settings.autoSaveFolderUnavailable());
    EXPECT_TRUE(settings.canAutoSave());
    EXPECT_EQ(canAutoSaveChanges.count(), 1);
    EXPECT_EQ(settings.effectiveAutoSaveDirectory(), folder);
}

TEST_F(AutoSaveFolderTest, folderIsRestoredAfterARestart)
{
    {
        AppSettings settings(store, loginItem);
        settings.setAutoSaveEnabled(true);
        settings.setAutoSaveDirectory(folder);
    }
    // The store belongs to the fixture and survived the block above, so it plays the saved
    // preferences of the earlier run.
    AppSettings restarted(store, loginItem);

    EXPECT_EQ(restarted.autoSaveDirectory(), folder);
    EXPECT_EQ(restarted.autoSaveAccess(), folder);
    EXPECT_FALSE(restarted.autoSaveFolderUnavailable());
    EXPECT_TRUE(restarted.canAutoSave());
}

// The folder exists and its path is published, but access comes from the bookmark. Without one the
// folder counts as unavailable and auto-save stays off.
TEST_F(AutoSaveFolderTest, folderKnownOnlyByItsPathIsUnavailable)
{
    store.setBoolean("save.autoSaveEnabled", true);
    store.setString("save.autoSaveDirectory", folder);
    AppSettings settings(store, loginItem);

    EXPECT_EQ(settings.autoSaveDirectory(), folder);
    EXPECT_TRUE(settings.autoSaveFolderUnavailable());
    EXPECT_FALSE(settings.canAutoSave());
}

// Takes the folder away and brings it back while the settings are alive. The chosen path and both
// stored keys must survive, so that auto-save can resume without the user choosing again.
TEST_F(AutoSaveFolderTest, folderThatDisappearsPausesAutoSaveWithoutLosingTheSetting)
{
    AppSettings settings(store, loginItem);
    settings.setAutoSaveEnabled(true);
    settings.setAutoSaveDirectory(folder);

    QDir(folder).removeRecursively();
    // The access is judged anew by this call, both after the folder is removed and after it is
    // made again.
    settings.refreshAutoSaveAccess();

    EXPECT_TRUE(settings.autoSaveFolderUnavailable());
    EXPECT_FALSE(settings.canAutoSave());
    EXPECT_EQ(settings.autoSaveDirectory(), folder);
    EXPECT_TRUE(settings.autoSaveAccess().isEmpty());
    EXPECT_EQ(store.string("save.autoSaveDirectory"), folder);
    EXPECT_EQ(store.data("save.autoSaveDirectoryBookmark"), folder.toUtf8());

    QDir().mkpath(folder);
    settings.refreshAutoSaveAccess();

    EXPECT_FALSE(settings.autoSaveFolderUnavailable());
    EXPECT_TRUE(settings.canAutoSave());
}

TEST_F(AutoSaveFolderTest, folderMissingAtLaunchIsUnavailableAndStaysStored)
{
    {
        AppSettings settings(store, loginItem);
        settings.setAutoSaveDirectory(folder);
    }
    QDir(folder).removeRecursively();
    AppSettings settings(store, loginItem);

    // A folder missing at launch is not published at all, whereas one that vanishes during a run
    // keeps its published path. The stored keys remain in both cases.
    EXPECT_TRUE(settings.autoSaveDirectory().isEmpty());
    EXPECT_TRUE(settings.autoSaveFolderUnavailable());
    EXPECT_EQ(store.string("save.autoSaveDirectory"), folder);
    EXPECT_TRUE(store.data("save.autoSaveDirectoryBookmark"));
}

// A folder in a trash still exists and can be resolved, so existence alone would accept it; the
// names along its path decide.
TEST_F(AutoSaveFolderTest, folderInsideATrashIsPublishedButUnavailable)
{
    struct Case {
        const char *name;
        // ".Trash" and ".Trash-0" count as trash, while ".Trashes" shares the first letters and
        // must not, so comparing beginnings alone would be too broad.
        const char *below;
        bool unavailable;
    } cases[] = {
        {"per-volume trash", ".Trash-0/files/Shots", true},
        {"trash folder", ".Trash/Shots", true},
        {"name that only begins like one", ".Trashes/Shots", false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QString inside = root.filePath(row.below);
        QDir().mkpath(inside);
        MemorySettingsStore rowStore;
        rowStore.setData("save.autoSaveDirectoryBookmark", inside.toUtf8());
        AppSettings settings(rowStore, loginItem);
        EXPECT_EQ(settings.autoSaveDirectory(), inside);
        EXPECT_EQ(settings.autoSaveFolderUnavailable(), row.unavailable);
    }
}

TEST_F(AutoSaveFolderTest, staleBookmarkOfAUsableFolderIsStoredAfresh)
{
    // The added "/./" leads to the same folder but differs from its clean path, which makes the
    // bookmark stale. Both keys are then written with the clean form, including the path key that
    // was absent.
    store.setData("save.autoSaveDirectoryBookmark", (folder + "/./").toUtf8());
    AppSettings settings(store, loginItem);

    EXPECT_EQ(settings.autoSaveDirectory(), folder);
    EXPECT_EQ(store.data("save.autoSaveDirectoryBookmark"), folder.toUtf8());
    EXPECT_EQ(store.string("save.autoSaveDirectory"), folder);
}

TEST_F(AutoSaveFolderTest, clearingTheFolderRemovesBothKeysAndTheUnavailableFlag)
{
    store.setString("save.autoSaveDirectory", folder);
    AppSettings settings(store, loginItem);
    // Without the flag being set first, the check that clearing resets it would prove nothing.
    ASSERT_TRUE(settings.autoSaveFolderUnavailable());

    settings.setAutoSaveDirectory(QString());

    EXPECT_TRUE(settings.autoSaveDirectory().isEmpty());
    EXPECT_FALSE(settings.autoSaveFolderUnavailable());
    EXPECT_FALSE(store.contains("save.autoSaveDirectory"));
    EXPECT_FALSE(store.contains("save.autoSaveDirectoryBookmark"));
    settings.refreshAutoSaveAccess();
    EXPECT_FALSE(settings.autoSaveFolderUnavailable()) << "refreshing without a folder does nothing";
}

// The auto-save folder comes first, then the last save folder, then the default. Save As skips the
// auto-save folder, so choosing one does not move where Save As opens.
TEST_F(AutoSaveFolderTest, effectiveFoldersFallBackInOrder)
{
    const QString last = root.filePath("Last");
    QDir().mkpath(last);
    AppSettings settings(store, loginItem);
    EXPECT_EQ(settings.effectiveAutoSaveDirectory(), AppSettings::defaultSaveDirectory());

    settings.setLastSaveDirectory(last);
    EXPECT_EQ(settings.effectiveAutoSaveDirectory(), last);

    settings.setAutoSaveDirectory(folder);
    EXPECT_EQ(settings.effectiveAutoSaveDirectory(), folder);
    EXPECT_EQ(settings.effectiveSaveAsDirectory(), last);
}

TEST_F(AutoSaveFolderTest, defaultSaveFolderIsTheDesktopWhenThereIsOne)
{
    // Both variables point into the temporary root, so the result does not depend on the account
    // that runs the test.
    ScopedEnvironment home("HOME", root.path());
    ScopedEnvironment configHome("XDG_CONFIG_HOME", root.filePath("config"));
    EXPECT_EQ(AppSettings::defaultSaveDirectory(), root.path()) << "no Desktop folder yet: the home folder";

    // Created between two calls in one process, so the second call must look again and not reuse
    // the first answer.
    QDir().mkpath(root.filePath("Desktop"));
    EXPECT_EQ(AppSettings::defaultSaveDirectory(), root.filePath("Desktop"));
}

TEST_F(AutoSaveFolderTest, usableFolderRule)
{
    writeFile(root.filePath("file"), "x");
    EXPECT_TRUE(AppSettings::isUsableFolder(folder));
    EXPECT_FALSE(AppSettings::isUsableFolder(root.filePath("file")));
    EXPECT_FALSE(AppSettings::isUsableFolder(root.filePath("missing")));
    // QDir takes an empty path as the current directory, so a bare existence check through it
    // would accept this.
    EXPECT_FALSE(AppSettings::isUsableFolder(QString()));
}
