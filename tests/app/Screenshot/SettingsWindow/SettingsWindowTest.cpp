// The window (one at a time, its title, width and tab order, what showing and closing it do to the taskbar),
// its tabs' images, and the General tab (the login-item box and the guide button).
#include "CheckRow.h"
#include "GeneralSettingsTab.h"
#include "SettingsCaption.h"
#include "SettingsFixture.h"
#include "SettingsWindow.h"
#include "SymbolImage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>

using vantle::platform::ActivationPolicy;

namespace {

// How many pixels of the picture are near the colour: the symbol's strokes in the tint.
int pixelsNear(const QImage &picture, const QColor &colour)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor pixel = argb.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 40
                && std::abs(pixel.green() - colour.green()) < 40 && std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

// A desktop icon theme of the test's own holding one icon, a solid square, for one name.
class OneIconTheme {
public:
    OneIconTheme(const QString &iconName, const QColor &colour)
    {
        savedPaths = QIcon::themeSearchPaths();
        savedTheme = QIcon::themeName();
        const QString theme = folder.filePath(QStringLiteral("solid"));
        QDir().mkpath(theme + QStringLiteral("/16x16/devices"));
        QFile index(theme + QStringLiteral("/index.theme"));
        index.open(QIODevice::WriteOnly);
        index.write("[Icon Theme]\nName=solid\nDirectories=16x16/devices\n\n"
                    "[16x16/devices]\nSize=16\nType=Fixed\n");
        index.close();
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(colour);
        square.save(theme + QStringLiteral("/16x16/devices/") + iconName + QStringLiteral(".png"));
        QIcon::setThemeSearchPaths({folder.path()});
        QIcon::setThemeName(QStringLiteral("solid"));
    }

    ~OneIconTheme()
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedTheme);
    }

private:
    QTemporaryDir folder;
    QStringList savedPaths;
    QString savedTheme;
};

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

// Without a desktop theme that has them, each tab shows its own symbol in the colour of the tab titles: the
// tab bar as drawn holds the strokes of every one of the five.
TEST_F(SettingsWindowTest, eachTabShowsItsSymbolInTheTitlesColour)
{
    const QStringList symbols{"gearshape", "keyboard", "camera", "pencil.tip.crop.circle", "folder"};
    SettingsWindow *window = SettingsWindow::showOrRaise(services());
    QTabBar *bar = window->tabs()->tabBar();
    const QColor tint = bar->palette().color(QPalette::WindowText);
    const QImage drawn = bar->grab().toImage();
    for (int index = 0; index < window->tabs()->count(); ++index) {
        SCOPED_TRACE(window->tabs()->tabText(index).toStdString());
        ASSERT_EQ(SettingsWindow::tabSymbol(index), symbols[index]);
        ASSERT_TRUE(SymbolImage::exists(symbols[index])) << "no bundled picture for the tab";
        const QIcon icon = window->tabs()->tabIcon(index);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
                  SymbolImage::image(symbols[index], QSize(16, 16), tint).convertToFormat(QImage::Format_ARGB32));
        const QRect tab = bar->tabRect(index);
        const QRect leading(tab.topLeft(), QSize(tab.width() / 3, tab.height()));
        const QRect trailing(leading.topRight() + QPoint(1, 0), tab.bottomRight());
        EXPECT_GT(pixelsNear(drawn.copy(leading), tint), 8) << "no symbol before the tab's title";
        EXPECT_GT(pixelsNear(drawn.copy(trailing), tint), 0) << "no title";
    }
}

// Where the desktop's icon theme has an icon for a tab's subject, the tab shows the theme's icon; the others
// keep their own symbols.
TEST_F(SettingsWindowTest, aTabShowsTheDesktopThemesIconWhereTheThemeHasOne)
{
    const QColor solid(200, 30, 160);
    OneIconTheme theme(SettingsWindow::tabThemeIcon(1), solid);
    SettingsWindow *window = SettingsWindow::showOrRaise(services());
    const QImage themed = window->tabs()->tabIcon(1).pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(pixelsNear(themed, solid), 16 * 16) << "the Shortcuts tab does not show the theme's keyboard";
    const QImage own = window->tabs()->tabIcon(0).pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(pixelsNear(own, solid), 0);
    EXPECT_GT(pixelsNear(own, window->tabs()->tabBar()->palette().color(QPalette::WindowText)), 8);
}

// Every caption of every tab, as the tab is shown, has the height its wrapped lines need at the width it was
// given: none is cut at the top and bottom (the check boxes' captions under "Export at full (HiDPI) resolution"
// and "Show all installed fonts in the font picker" were).
TEST_F(SettingsWindowTest, noCaptionIsCut)
{
    SettingsWindow *window = SettingsWindow::showOrRaise(services());
    for (int index = 0; index < window->tabs()->count(); ++index) {
        SCOPED_TRACE(window->tabs()->tabText(index).toStdString());
        window->tabs()->setCurrentIndex(index);
        QCoreApplication::processEvents();
        const QList<SettingsCaption *> captions = window->tabs()->widget(index)->findChildren<SettingsCaption *>();
        for (SettingsCaption *caption : captions) {
            if (!caption->isVisible())
                continue;
            SCOPED_TRACE(caption->text().toStdString());
            EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
            EXPECT_GE(caption->width(), 200) << "squeezed narrower than its column";
        }
    }
}
