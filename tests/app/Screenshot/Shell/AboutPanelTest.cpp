// The About window: one at a time, named after the application, with credits.
#include "AboutPanel.h"

#include "TestApplication.h"

#include <QCoreApplication>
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
