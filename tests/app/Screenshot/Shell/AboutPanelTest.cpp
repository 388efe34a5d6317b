// The About window: one at a time, named after the application, with credits.
#include "AboutPanel.h"

#include "TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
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
