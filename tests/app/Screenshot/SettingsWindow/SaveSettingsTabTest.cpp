// The Save tab: switching auto-save on asks for a folder when none is stored (cancel switches it off again),
// the folder line and its warning, and clearing the recovery cache, which spares the record in the editor only
// while the editor window is open and says so when nothing could be cleared.
#include "BPSwitch.h"
#include "RecentsFixture.h"
#include "RecoveryModel.h"
#include "SaveSettingsTab.h"
#include "SettingsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

struct ChooserCalls {
    int count = 0;
    QWidget *parent = nullptr;
    QString start;
    std::function<void(const QString &)> done;
};

class SaveSettingsTabTest : public ::testing::Test, public SettingsFixture {
protected:
    std::unique_ptr<SaveSettingsTab> makeTab(bool withDelegate = true)
    {
        auto tab = std::make_unique<SaveSettingsTab>(services(withDelegate));
        tab->setFolderChooser([this](QWidget *parent, const QString &start, auto done) {
            ++chooser.count;
            chooser.parent = parent;
            chooser.start = start;
            chooser.done = std::move(done);
        });
        return tab;
    }

    ChooserCalls chooser;
    QTemporaryDir folder;
};

}

TEST_F(SaveSettingsTabTest, switchingOnWithoutAFolderAsksForOneAndCancelSwitchesOff)
{
    auto tab = makeTab();
    tab->show();
    EXPECT_TRUE(tab->autoSaveGroup()->isHidden());
    tab->autoSaveSwitch()->click();
    EXPECT_TRUE(settings.autoSaveEnabled());
    EXPECT_FALSE(tab->autoSaveGroup()->isHidden());
    EXPECT_EQ(tab->folderLabel()->text(), QString("None chosen yet"));
    EXPECT_EQ(tab->folderButton()->text(), QString("Choose…"));
    // The chooser comes after the switch has been drawn on.
    EXPECT_EQ(chooser.count, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(chooser.count, 1);
    EXPECT_EQ(chooser.parent, tab.get());
    EXPECT_EQ(chooser.start, settings.effectiveAutoSaveDirectory());

    chooser.done(QString());
    EXPECT_FALSE(settings.autoSaveEnabled());
    EXPECT_FALSE(tab->autoSaveSwitch()->isChecked());
    EXPECT_TRUE(tab->autoSaveGroup()->isHidden());
}

TEST_F(SaveSettingsTabTest, pickingAFolderKeepsAutoSaveOnAndShowsThePath)
{
    auto tab = makeTab();
    tab->autoSaveSwitch()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(chooser.count, 1);
    chooser.done(folder.path());
    EXPECT_TRUE(settings.autoSaveEnabled());
    EXPECT_EQ(settings.autoSaveDirectory(), folder.path());
    EXPECT_EQ(tab->folderLabel()->toolTip(), folder.path());
    EXPECT_EQ(tab->folderButton()->text(), QString("Change…"));

    // Change… then cancel keeps the folder.
    tab->folderButton()->click();
    ASSERT_EQ(chooser.count, 2);
    chooser.done(QString());
    EXPECT_EQ(settings.autoSaveDirectory(), folder.path());
    EXPECT_TRUE(settings.autoSaveEnabled());
}

TEST_F(SaveSettingsTabTest, aStoredFolderOpensNoChooser)
{
    settings.setAutoSaveDirectory(folder.path());
    auto tab = makeTab();
    tab->autoSaveSwitch()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser.count, 0);
    EXPECT_TRUE(settings.autoSaveEnabled());
    EXPECT_EQ(tab->folderLabel()->toolTip(), folder.path());
    EXPECT_EQ(tab->formatPicker()->currentText(), QString("PNG"));
}

TEST_F(SaveSettingsTabTest, aFolderDeletedInTheBackgroundWarnsOnceTheApplicationIsActiveAgain)
{
    const QString chosen = folder.filePath("captures");
    ASSERT_TRUE(QDir().mkpath(chosen));
    settings.setAutoSaveDirectory(chosen);
    settings.setAutoSaveEnabled(true);
    auto tab = makeTab();
    tab->show();
    EXPECT_TRUE(tab->warningLine()->isHidden());

    ASSERT_TRUE(QDir(chosen).removeRecursively());
    EXPECT_TRUE(tab->warningLine()->isHidden());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(tab->warningLine()->isHidden());
    EXPECT_FALSE(settings.canAutoSave());
    // The setting is kept.
    EXPECT_EQ(settings.autoSaveDirectory(), chosen);
    EXPECT_TRUE(settings.autoSaveEnabled());
}

TEST_F(SaveSettingsTabTest, aFolderBelowAFileWarnsWhenTheTabShows)
{
    // Not a usable folder even for root: its parent is a regular file.
    QFile file(folder.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    settings.setAutoSaveDirectory(folder.filePath("plain/captures"));
    settings.setAutoSaveEnabled(true);
    auto tab = makeTab();
    tab->show();
    EXPECT_FALSE(tab->warningLine()->isHidden());
}

TEST_F(SaveSettingsTabTest, withoutAStoreNothingIsClearedAndTheTabSaysSo)
{
    RecoveryModel recovery;
    recovery.setPendingRecordID("offered");
    delegate.recovery = &recovery;
    auto tab = makeTab();
    tab->setClearConfirmation([](QWidget *) { return true; });
    tab->clearButton()->click();
    EXPECT_EQ(tab->clearStatus()->text(), SaveSettingsTab::notClearedText());
    EXPECT_NE(tab->clearStatus()->text(), QString("Cleared"));
    EXPECT_TRUE(recovery.pendingRecordID().isEmpty());

    auto alone = makeTab(false);
    alone->clearRecoveryCache();
    EXPECT_EQ(alone->clearStatus()->text(), SaveSettingsTab::notClearedText());
}

namespace {

class SaveClearTest : public recents_test::RecentsFixture {
protected:
    void SetUp() override
    {
        RecentsFixture::SetUp();
        ASSERT_EQ(store->open(), std::nullopt);
    }

    SettingsFixture window;
};

}

TEST_F(SaveClearTest, clearingSparesTheOpenRecordOnlyWhileTheEditorIsOpen)
{
    const QString older = recordPattern();
    clock.advance(std::chrono::seconds(1));
    const QString open = recordPattern();
    store->setOpenRecord(open);
    ASSERT_EQ(listedIDs().size(), 2);
    RecoveryModel recovery;
    recovery.setPendingRecordID(older);
    window.delegate.recents = store.get();
    window.delegate.recovery = &recovery;
    window.delegate.editorOpen = true;

    SaveSettingsTab tab(window.services());
    bool asked = false;
    tab.setClearConfirmation([&asked](QWidget *) {
        asked = true;
        return false;
    });
    tab.clearButton()->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(listedIDs().size(), 2);
    EXPECT_TRUE(tab.clearStatus()->isHidden());

    tab.setClearConfirmation([](QWidget *) { return true; });
    tab.clearButton()->click();
    EXPECT_EQ(listedIDs(), QStringList{open});
    EXPECT_EQ(tab.clearStatus()->text(), QString("Cleared"));
    EXPECT_TRUE(recovery.pendingRecordID().isEmpty());

    window.delegate.editorOpen = false;
    tab.clearButton()->click();
    EXPECT_TRUE(listedIDs().isEmpty());
}
