// The tray toast: placed under the icon, one at a time, dismissed after its time or on a click, gone at once from
// over a window of ours that opens or moves under it, and the card's size from its text.
#include "ToastCard.h"
#include "ToastPlacement.h"
#include "TrayToast.h"

#include "platform/ManualClock.h"
#include "platform/ManualWindowSystem.h"

#include "TestApplication.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>
#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using vantle::platform::ManualClock;
using vantle::platform::ManualWindowSystem;

namespace {

// A press and release from a pointing device of the test's own: the shared one Qt would make for QTest outlives
// the application object and crashes the process at exit.
void click(QWidget *widget, QPoint position)
{
    const QPointingDevice mouse("test mouse", 1, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
                                QInputDevice::Capability::Position, 1, 3);
    const QPointF global = widget->mapToGlobal(QPointF(position));
    QMouseEvent press(QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton, {}, &mouse);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, position, global, Qt::LeftButton, {}, {}, &mouse);
    QCoreApplication::sendEvent(widget, &release);
}

class TrayToastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        icon = QRect(screen.center().x(), screen.y(), 22, 22);
    }

    QRect icon;
    ManualWindowSystem windowSystem;
    ManualClock clock;
    TrayToast toast{windowSystem, clock, [this] { return icon; }};
};

}

TEST_F(TrayToastTest, showsTheCardUnderTheTrayIcon)
{
    toast.showToast("Vantle Screenshot is running.", "Press Ctrl+Shift+2 to capture an area.");

    ToastCard *card = toast.currentCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->title(), "Vantle Screenshot is running.");
    EXPECT_EQ(card->pos(), ToastPlacement::origin(card->size(), icon, ToastPlacement::desktopScreens()));
    EXPECT_EQ(card->y(), icon.bottom() + 1 + ToastPlacement::iconGap);
    EXPECT_TRUE(toast.hasPendingDismissal());
    EXPECT_FALSE(windowSystem.isActive());
}

TEST_F(TrayToastTest, withoutTrayGeometryGoesToTheTopRightCorner)
{
    icon = QRect();
    toast.showToast("Title", "Detail");

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ToastCard *card = toast.currentCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->geometry().right(), area.right() - ToastPlacement::edgeMargin);
    EXPECT_EQ(card->y(), area.y() + ToastPlacement::iconGap);
}

TEST_F(TrayToastTest, goesAwayAfterSixSeconds)
{
    QSignalSpy removed(&toast, &TrayToast::toastRemoved);
    toast.showToast("Title", "Detail");
    QPointer<ToastCard> card = toast.currentCard();

    clock.advance(5999ms);
    EXPECT_EQ(toast.currentCard(), card.data());
    clock.advance(1ms);
    EXPECT_EQ(toast.currentCard(), nullptr);
    EXPECT_FALSE(toast.hasPendingDismissal());
    // The fade-out runs on its own and then takes the card off the screen.
    ASSERT_TRUE(removed.wait(2000));
    QTRY_VERIFY(card.isNull());
}

TEST_F(TrayToastTest, aSecondToastReplacesTheFirstAtOnceWithItsOwnTime)
{
    toast.showToast("First", "Detail");
    QPointer<ToastCard> first = toast.currentCard();
    clock.advance(3s);
    toast.showToast("Second", "Detail");

    EXPECT_FALSE(first && first->isVisible());
    ASSERT_NE(toast.currentCard(), nullptr);
    EXPECT_EQ(toast.currentCard()->title(), "Second");
    // The first toast's dismissal was dropped: at six seconds the second still shows.
    clock.advance(3s);
    EXPECT_NE(toast.currentCard(), nullptr);
    clock.advance(3s);
    EXPECT_EQ(toast.currentCard(), nullptr);
}

TEST_F(TrayToastTest, aClickDismissesAndTheTimerStaysQuiet)
{
    QSignalSpy removed(&toast, &TrayToast::toastRemoved);
    toast.showToast("Title", "Detail");
    ToastCard *card = toast.currentCard();
    ASSERT_NE(card, nullptr);

    click(card, QPoint(20, 10));
    EXPECT_EQ(toast.currentCard(), nullptr);
    EXPECT_FALSE(toast.hasPendingDismissal());
    ASSERT_TRUE(removed.wait(2000));
    EXPECT_EQ(removed.count(), 1);
    clock.advance(10s);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(TrayToastTest, aNewToastDuringTheFadeShowsAtOnce)
{
    toast.showToast("First", "Detail");
    toast.dismissToast();
    toast.showToast("Second", "Detail");

    ASSERT_NE(toast.currentCard(), nullptr);
    EXPECT_EQ(toast.currentCard()->title(), "Second");
    EXPECT_TRUE(toast.currentCard()->isVisible());
}

TEST_F(TrayToastTest, dismissingWithoutAToastDoesNothing)
{
    QSignalSpy removed(&toast, &TrayToast::toastRemoved);
    toast.dismissToast();

    EXPECT_EQ(toast.currentCard(), nullptr);
    EXPECT_EQ(removed.count(), 0);
}

TEST(ToastCard, aLongDetailWrapsWithinTheCardWidthAndGrowsDownwards)
{
    ensureApplication();
    const ToastCard shortCard("Title", "Short.", BlueprintPalette::dark(), {}, false);
    const ToastCard longCard("Title", QString("A long detail text that wraps. ").repeated(8),
                             BlueprintPalette::dark(), {}, false);

    const int width = ToastCard::textWidth + 2 * ToastCard::horizontalPadding;
    EXPECT_EQ(shortCard.sizeHint().width(), width);
    EXPECT_EQ(longCard.sizeHint().width(), width);
    EXPECT_GT(longCard.sizeHint().height(), shortCard.sizeHint().height() * 2);
}

// A window of ours that opens or moves where the card is takes the card away at once (no fade, its dismissal
// dropped); one elsewhere, a menu or a tooltip over it, leaves it up.
TEST_F(TrayToastTest, aWindowOfOursOpeningUnderTheCardTakesItAwayAtOnce)
{
    enum class Arrival { shown, movedIn };
    struct Case {
        const char *name;
        Qt::WindowType type;
        Arrival arrival;
        bool overCard;
        bool cardStays;
    };
    const Case cases[] = {
        {"a window shown over the card", Qt::Window, Arrival::shown, true, false},
        {"a dialog shown over the card", Qt::Dialog, Arrival::shown, true, false},
        {"a window shown elsewhere", Qt::Window, Arrival::shown, false, true},
        {"a window moved under the card", Qt::Window, Arrival::movedIn, true, false},
        {"a menu shown over the card", Qt::Popup, Arrival::shown, true, true},
        {"a tooltip shown over the card", Qt::ToolTip, Arrival::shown, true, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        toast.showToast("Vantle Screenshot is running.", "Press Ctrl+Shift+2 to capture an area.");
        QPointer<ToastCard> card = toast.currentCard();
        ASSERT_NE(card, nullptr);
        QSignalSpy removed(&toast, &TrayToast::toastRemoved);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect over(card->geometry().center() - QPoint(100, 20), QSize(300, 200));
        const QRect elsewhere(screen.left() + 10, screen.bottom() - 210, 300, 200);
        ASSERT_FALSE(elsewhere.intersects(card->geometry()));

        QWidget window(nullptr, row.type);
        window.setGeometry(row.arrival == Arrival::shown && row.overCard ? over : elsewhere);
        window.show();
        if (row.arrival == Arrival::movedIn)
            window.move(over.topLeft());
        QCoreApplication::processEvents();

        if (row.cardStays) {
            EXPECT_EQ(toast.currentCard(), card.data());
            EXPECT_TRUE(card && card->isVisible());
            EXPECT_TRUE(toast.hasPendingDismissal());
            EXPECT_EQ(removed.count(), 0);
        } else {
            EXPECT_EQ(toast.currentCard(), nullptr);
            EXPECT_TRUE(!card || !card->isVisible()) << "the card fades instead of going at once";
            EXPECT_FALSE(toast.hasPendingDismissal());
            EXPECT_EQ(removed.count(), 1);
        }
        window.hide();
        // The next row starts with no card on the screen: this row's last card fades out and is deleted first.
        // (Its own removal signal would not tell: replacing a card that stayed signals too.)
        toast.showToast("Replaced", "by the next row");
        QPointer<ToastCard> replaced = toast.currentCard();
        toast.dismissToast();
        ASSERT_TRUE(QTest::qWaitFor([&] { return replaced.isNull(); }, 10000)) << "the replaced card did not fade out";
    }
}

