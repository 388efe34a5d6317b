// The capture notices under the offscreen platform: their texts with and without the area shortcut, the
// capture-failed alert's two answers, and a second ready alert dropped while one is up.
#include "CaptureNotices.h"

#include "TestApplication.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

QAbstractButton *button(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *candidate : box->buttons()) {
        if (candidate->text().remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&')))
            return candidate;
    }
    return nullptr;
}

}

TEST(CaptureNotices, textsNameTheShortcutOrOnlyTheTrayIcon)
{
    const std::optional<QString> shortcut = QStringLiteral("Ctrl+Shift+2");
    EXPECT_EQ(CaptureNotices::readyDetail(shortcut),
              "Screen capture works here. Press Ctrl+Shift+2 to capture an area, or use the system tray icon.");
    EXPECT_EQ(CaptureNotices::readyDetail(std::nullopt), "Screen capture works here. Use the system tray icon to capture.");
    EXPECT_EQ(CaptureNotices::runningDetail(shortcut),
              "Press Ctrl+Shift+2 to capture an area, or click the system tray icon.");
    EXPECT_EQ(CaptureNotices::runningDetail(std::nullopt), "Click the system tray icon to capture.");
}

TEST(CaptureNotices, theFailedAlertClosesAndOnlyQuitAndReopenAsksForTheRelaunch)
{
    ensureApplication();
    struct Case {
        const char *answer;
        bool reopens;
    } cases[] = {{"OK", false}, {"Quit & Reopen", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<std::string> calls;
        QPointer<QMessageBox> box = CaptureNotices::showCaptureFailedAlert([&calls] { calls.push_back("closed"); },
                                                                           [&calls] { calls.push_back("reopen"); });
        ASSERT_FALSE(box.isNull());
        EXPECT_EQ(box->text(), "That capture didn't go through");
        EXPECT_EQ(box->informativeText(), "Nothing was captured. Try again. If it keeps happening, choose Quit & Reopen.");
        EXPECT_TRUE(box->isVisible());
        QAbstractButton *chosen = button(box, QString::fromUtf8(c.answer));
        ASSERT_NE(chosen, nullptr);
        // "Quit & Reopen" shows its ampersand: the space after it is not taken as a mnemonic.
        if (c.reopens) {
            EXPECT_TRUE(chosen->shortcut().isEmpty()) << chosen->text().toStdString();
        }
        chosen->click();
        const std::vector<std::string> expected =
            c.reopens ? std::vector<std::string>{"closed", "reopen"} : std::vector<std::string>{"closed"};
        EXPECT_EQ(calls, expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull());
    }
}

TEST(CaptureNotices, aSecondReadyAlertIsDroppedWhileOneIsUp)
{
    ensureApplication();
    int closed = 0;
    QPointer<QMessageBox> first = CaptureNotices::showReadyAlert(QStringLiteral("Ctrl+Shift+2"), [&closed] { ++closed; });
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->text(), "Vantle Screenshot can capture your screen now.");
    EXPECT_EQ(CaptureNotices::showReadyAlert(std::nullopt, [&closed] { ++closed; }), nullptr);
    first->button(QMessageBox::Ok)->click();
    EXPECT_EQ(closed, 1);
    QPointer<QMessageBox> again = CaptureNotices::showReadyAlert(std::nullopt, [&closed] { ++closed; });
    ASSERT_FALSE(again.isNull());
    again->button(QMessageBox::Ok)->click();
    EXPECT_EQ(closed, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
