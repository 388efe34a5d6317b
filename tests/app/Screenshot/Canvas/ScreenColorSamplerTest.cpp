// The eyedropper over a frozen screen from the grabber double: a click answers the pixel under it, Escape and
// other buttons answer nothing, and a screen that cannot be read answers nothing at once.
#include "ScreenColorSampler.h"

#include "platform/ManualScreenGrabber.h"

#include "TestApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// A bed holds a dark 3000 × 2000 screen with one orange 10 × 10 square at (100, 60), and each test
// starts a request with answer() and then sends Qt events straight to the sampler's window. The
// callback raises a counter as well as storing the colour, because an empty colour alone could not
// tell "answered with nothing" from "not answered yet". The tests therefore check the count first
// and the colour second.
struct SamplerBed {
    SamplerBed()
    {
        ensureApplication();
        QImage screen(3000, 2000, QImage::Format_ARGB32_Premultiplied);
        screen.fill(QColor(20, 30, 40));
        QPainter painter(&screen);
        painter.fillRect(QRect(100, 60, 10, 10), QColor(200, 100, 50));
        painter.end();
        grabber.setScreen(screen);
    }

    void answer()
    {
        sampler.sample([this](std::optional<QColor> colour) {
            ++answers;
            picked = colour;
        });
    }

    void click(Qt::MouseButton button, QPointF at)
    {
        QWidget *window = sampler.window();
        ASSERT_TRUE(window);
        // The event carries both the window position and its global counterpart. sendEvent
        // delivers it before returning, so the caller can check the answer right after click(). A
        // failed ASSERT above leaves only this helper, not the test that called it.
        QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), button, button, {}, &mouse);
        QApplication::sendEvent(window, &press);
    }

    vantle::platform::ManualScreenGrabber grabber;
    ScreenColorSampler sampler{grabber};
    int answers = 0;
    std::optional<QColor> picked;
    const QPointingDevice mouse{"sampler test mouse", 7301, QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3};
};

TEST(ScreenColorSamplerTest, clickAnswersThePixelUnderThePointer)
{
    SamplerBed bed;
    bed.answer();
    ASSERT_TRUE(bed.sampler.window());
    EXPECT_TRUE(bed.sampler.window()->isVisible());
    EXPECT_EQ(bed.grabber.grabbedRects().size(), 1);
    EXPECT_EQ(bed.answers, 0);
    // (105, 65) lies inside the square, which covers x 100 to 109 and y 60 to 69.
    bed.click(Qt::LeftButton, QPointF(105, 65));
    EXPECT_EQ(bed.answers, 1);
    ASSERT_TRUE(bed.picked);
    EXPECT_EQ(*bed.picked, QColor(200, 100, 50));
    // The answer comes during the click, but the window's disappearance is checked only after
    // pending events have run.
    QApplication::processEvents();
    EXPECT_FALSE(bed.sampler.window());
}

TEST(ScreenColorSamplerTest, escapeAndOtherButtonsAnswerNothing)
{
    SamplerBed bed;
    bed.answer();
    ASSERT_TRUE(bed.sampler.window());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bed.sampler.window(), &escape);
    EXPECT_EQ(bed.answers, 1);
    EXPECT_FALSE(bed.picked);

    // The same bed is used again, so this also shows that a request after Escape opens a new
    // window; the count goes from 1 to 2.
    bed.answer();
    bed.click(Qt::RightButton, QPointF(105, 65));
    EXPECT_EQ(bed.answers, 2);
    EXPECT_FALSE(bed.picked);
}

TEST(ScreenColorSamplerTest, aSecondRequestEndsTheFirstWithNothing)
{
    SamplerBed bed;
    bed.answer();
    // The single empty answer counted next belongs to the first request. The second stays open
    // until the click at (2, 2), outside the square, gives it the background colour.
    bed.answer();
    EXPECT_EQ(bed.answers, 1);
    EXPECT_FALSE(bed.picked);
    bed.click(Qt::LeftButton, QPointF(2, 2));
    EXPECT_EQ(bed.answers, 2);
    ASSERT_TRUE(bed.picked);
    EXPECT_EQ(*bed.picked, QColor(20, 30, 40));
}

TEST(ScreenColorSamplerTest, unreadableScreenAnswersNothingAtOnce)
{
    SamplerBed bed;
    // No event is sent or processed after this, so the empty answer has to arrive within sample()
    // itself.
    bed.grabber.setFailure(vantle::platform::GrabFailure{});
    bed.answer();
    EXPECT_EQ(bed.answers, 1);
    EXPECT_FALSE(bed.picked);
    EXPECT_FALSE(bed.sampler.window());
}

}
