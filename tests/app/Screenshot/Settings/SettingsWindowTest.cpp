// The window (one at a time, its title, width and tab order, what showing and closing it do to the taskbar)
// and the General tab (the login-item box and the guide button).
#include "CheckRow.h"
#include "GeneralSettingsTab.h"
#include "SettingsFixture.h"
#include "SettingsWindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

using namespace vantle::platform;

namespace {

class SettingsWindowTest : public ::testing::Test, public SettingsFixture {
protected:
    void TearDown() override
    {
        if (SettingsWindow *open = SettingsWindow::current())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}

TEST_F(SettingsWindowTest, showsTheFiveTabsInOrderUnderItsOwnTitle)
{
    SettingsWindow *window = SettingsWindow::showOrRaise(services());
    EXPECT_EQ(window->windowTitle(), QString("Vantle Screenshot Settings"));
    EXPECT_NE(window->windowTitle(), WindowPresentation::editorWindowTitle());
    EXPECT_EQ(window->width(), 500);
    QStringList titles;
    for (int index = 0; index < window->tabs()->count(); ++index)
        titles << window->tabs()->tabText(index);
    EXPECT_EQ(titles, QStringList({"General", "Shortcuts", "Capture", "Editor", "Save"}));
    EXPECT_EQ(window->tabs()->currentIndex(), 0);
}

TEST_F(SettingsWindowTest, aSecondOpenFrontsTheSameWindow)
{
    SettingsWindow *first = SettingsWindow::showOrRaise(services());
    first->tabs()->setCurrentIndex(3);
    const int activations = windowSystem.activationCount();
    SettingsWindow *second = SettingsWindow::showOrRaise(services());
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->tabs()->currentIndex(), 3);
    EXPECT_EQ(windowSystem.activationCount(), activations + 1);
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget *widget) { return qobject_cast<SettingsWindow *>(widget) != nullptr; }),
              1);
}

TEST_F(SettingsWindowTest, showingJoinsTheTaskbarAndClosingLeavesIt)
{
    presentation.returnToMenuBarOnly();
    windowSystem.setActive(true);
    presentation.returnToMenuBarOnly();
    ASSERT_TRUE(presentation.hasPendingMenuBarReturn());
    const int activations = windowSystem.activationCount();

    SettingsWindow *window = SettingsWindow::showOrRaise(services());
    EXPECT_FALSE(presentation.hasPendingMenuBarReturn());
    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Regular);
    EXPECT_EQ(windowSystem.activationCount(), activations + 1);

    QPointer<SettingsWindow> closing(window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(SettingsWindow::current(), nullptr);
    // Active: the return waits for the application to stop being active.
    EXPECT_TRUE(presentation.hasPendingMenuBarReturn());
    windowSystem.setActive(false);
    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Accessory);
}

TEST_F(SettingsWindowTest, theLoginBoxFollowsTheLoginItem)
{
    GeneralSettingsTab tab(services());
    QCheckBox *box = tab.launchAtLoginRow()->checkBox();
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(loginItem.isRegistered());
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_FALSE(loginItem.isRegistered());
    EXPECT_FALSE(box->isChecked());

    // Registered elsewhere: the box shows it at the next announcement.
    QString ignored;
    loginItem.registerItem(&ignored);
    emit settings.launchAtLoginChanged();
    EXPECT_TRUE(box->isChecked());
}

TEST_F(SettingsWindowTest, theLoginBoxStaysEmptyAfterAFailedRegistration)
{
    GeneralSettingsTab tab(services());
    loginItem.failNextCall("the autostart folder cannot be written");
    tab.launchAtLoginRow()->checkBox()->click();
    EXPECT_FALSE(loginItem.isRegistered());
    EXPECT_FALSE(tab.launchAtLoginRow()->isChecked());
}

TEST_F(SettingsWindowTest, theGuideButtonAsksTheDelegateAndDoesNothingWithoutOne)
{
    GeneralSettingsTab tab(services());
    EXPECT_EQ(tab.guideButton()->text(), QString("Show the welcome guide again…"));
    tab.guideButton()->click();
    EXPECT_EQ(delegate.onboardingShown, 1);

    GeneralSettingsTab alone(services(false));
    alone.guideButton()->click();
    EXPECT_EQ(delegate.onboardingShown, 1);
}
