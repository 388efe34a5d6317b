// The About window: one at a time, named after the application and its version, wide enough for its title, with
// credits.
#include "AboutPanel.h"

#include "TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(AboutPanel, showsOnceAndFrontsTheOpenPanelWhenAskedAgain)
{
    ensureApplication();
    QPointer<QWidget> first = AboutPanel::showAboutPanel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "About Vantle Screenshot");
    const auto *box = qobject_cast<QMessageBox *>(first.data());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith("Vantle Screenshot"));
    EXPECT_FALSE(box->informativeText().isEmpty());

    EXPECT_EQ(AboutPanel::showAboutPanel(), first.data());

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    QPointer<QWidget> second = AboutPanel::showAboutPanel();
    EXPECT_TRUE(second && second->isVisible());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST(AboutPanel, creditsLinkTheAcknowledgementsFoundInTheDataFolders)
{
    ensureApplication();
    QTemporaryDir data;
    ScopedEnvironment home("XDG_DATA_HOME", data.filePath(QStringLiteral("home")));
    ScopedEnvironment folders("XDG_DATA_DIRS", data.path());
    EXPECT_TRUE(AboutPanel::acknowledgementsPath().isEmpty());
    EXPECT_FALSE(AboutPanel::credits().contains(QStringLiteral("<a")));

    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("software.vantleworks.screenshot")));
    const QString file = data.filePath(QStringLiteral("software.vantleworks.screenshot/Acknowledgements.txt"));
    writeFile(file, "Qt 6 - LGPL v3\n");
    EXPECT_EQ(AboutPanel::acknowledgementsPath(), file);
    EXPECT_EQ(AboutPanel::credits(),
              QStringLiteral("<a href=\"%1\">Acknowledgments</a>").arg(QUrl::fromLocalFile(file).toString()));
}

// The version follows the name, and the panel is as wide as its title needs in the window manager's title bar,
// however short its text: a box sized to its text alone cut the title to "About … enshot".
TEST(AboutPanel, namesTheVersionAndIsWideEnoughForItsTitle)
{
    ensureApplication();
    QPointer<QWidget> panel = AboutPanel::showAboutPanel();
    ASSERT_NE(panel, nullptr);
    const auto *box = qobject_cast<QMessageBox *>(panel.data());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Vantle Screenshot \\d+\\.\\d+\\.\\d+$")).match(box->text()).hasMatch())
        << box->text().toStdString();
    EXPECT_EQ(box->text(), QStringLiteral("Vantle Screenshot ") + AboutPanel::version());
    QFontMetrics metrics(box->font());
    EXPECT_GE(panel->width(), AboutPanel::minimumWidth(box->font()));
    EXPECT_GT(AboutPanel::minimumWidth(box->font()), metrics.horizontalAdvance(AboutPanel::title()) + 100);
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
