// The colour dialog's link: a stream of colours is one recolour run that settles at the mouse release or
// 600 ms after the last change with the button up, the dialog's placement beside its window, its saved frame,
// the unlinking when either window goes, and how a picked colour becomes a ToolColor.
#include "AppSettings.h"
#include "ColorPanelLink.h"
#include "ToolState.h"

#include "platform/ManualClock.h"
#include "platform/MemorySettingsStore.h"
#include "platform/ManualWindowSystem.h"

#include "TestApplication.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScreen>
#include <chrono>
#include <gtest/gtest.h>
#include <vector>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using vantle::platform::ManualClock;
using vantle::platform::MemorySettingsStore;

namespace {

void releaseLeftButton(QWidget *widget)
{
    const QPointingDevice mouse("link test mouse", 7101, QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                        {}, {}, &mouse);
    QApplication::sendEvent(widget, &release);
}

// Window managers' borders the dialog's frame is tested with: none known, and a title bar with thin sides.
struct BorderRow {
    const char *name;
    QMargins border;
};
const BorderRow borderRows[] = {
    {"no window system", QMargins()},
    {"a title bar and thin sides", QMargins(1, 22, 1, 4)},
};

class ColorPanelLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        link.setMouseIsDown([this] { return mouseDown; });
        link.setFrameStore(&store);
        tools.beginRecolorRun = [this] { ++begun; };
        tools.endRecolorRun = [this] { ++ended; };
    }
    void TearDown() override
    {
        link.close();
        link.dialog()->hide();
    }

    void open(QWidget *parent = nullptr)
    {
        link.open(ToolColor{10, 20, 30, 255}, parent, tools, [this](ToolColor color) { applied.push_back(color); });
    }
    void drag(int red) { link.dialog()->setCurrentColor(QColor(red, 0, 0)); }

    MemorySettingsStore store;
    ToolState tools{store};
    ManualClock clock;
    ColorPanelLink link{clock};
    bool mouseDown = false;
    int begun = 0;
    int ended = 0;
    std::vector<ToolColor> applied;
};

}

TEST_F(ColorPanelLinkTest, aDragIsOneRunSettledAtTheRelease)
{
    open();
    // Showing the caller's colour is not a change of the user's.
    EXPECT_EQ(begun, 0);
    EXPECT_EQ(link.dialog()->currentColor(), QColor(10, 20, 30));
    mouseDown = true;
    for (int step = 0; step < 30; ++step) {
        drag(100 + step);
        clock.advance(100ms);
    }
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(applied.size(), size_t(30));
    EXPECT_EQ(applied.back(), (ToolColor{129, 0, 0, 255}));
    EXPECT_EQ(ended, 0);
    mouseDown = false;
    releaseLeftButton(link.dialog());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tools.recentColors(), QList<ToolColor>{(ToolColor{129, 0, 0, 255})});
    clock.advance(2s);
    EXPECT_EQ(ended, 1);
}

TEST_F(ColorPanelLinkTest, aHeldButtonKeepsTheRunOpenUntilItIsUp)
{
    open();
    mouseDown = true;
    drag(200);
    clock.advance(2000ms);
    EXPECT_EQ(ended, 0);
    // Asked every 600 ms: at 600, 1200 and 1800 ms the button was down; at 2400 ms it is up.
    mouseDown = false;
    clock.advance(399ms);
    EXPECT_EQ(ended, 0);
    clock.advance(1ms);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tools.recentColors().front(), (ToolColor{200, 0, 0, 255}));

    // With the button up from the start, the run settles 600 ms after its last change.
    drag(201);
    clock.advance(300ms);
    drag(202);
    clock.advance(599ms);
    EXPECT_EQ(ended, 1);
    clock.advance(1ms);
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(ended, 2);
}

TEST_F(ColorPanelLinkTest, aSettleFromOutsideEndsTheRunButNotFromInsideItsOwnApply)
{
    link.open(ToolColor{}, nullptr, tools, [this](ToolColor color) {
        applied.push_back(color);
        // A palette closure reached from this apply must not end the run it belongs to.
        link.settle();
    });
    drag(50);
    EXPECT_EQ(ended, 0);
    // A palette colour picked mid-run settles the dialog's run first.
    link.settle();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tools.recentColors().front(), (ToolColor{50, 0, 0, 255}));
    link.settle();
    EXPECT_EQ(ended, 1);
}

TEST_F(ColorPanelLinkTest, theParentGoingUnlinksAndHidesTheDialog)
{
    QWidget editor;
    editor.show();
    open(&editor);
    EXPECT_TRUE(link.dialog()->isVisible());
    drag(70);
    editor.hide();
    EXPECT_FALSE(link.isLinked());
    EXPECT_FALSE(link.dialog()->isVisible());
    EXPECT_EQ(ended, 1);
    drag(71);
    EXPECT_EQ(applied.size(), size_t(1));

    // Closing the dialog itself only unlinks it.
    editor.show();
    open(&editor);
    link.dialog()->hide();
    EXPECT_FALSE(link.isLinked());
    EXPECT_TRUE(editor.isVisible());

    auto *doomed = new QWidget;
    doomed->show();
    open(doomed);
    delete doomed;
    EXPECT_FALSE(link.isLinked());
    EXPECT_EQ(link.linkedParent(), nullptr);
}

TEST_F(ColorPanelLinkTest, placementBesideTheParent)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize dialog(500, 400);
    struct Row {
        const char *name;
        QRect parent;
        QPoint expected;
    } rows[] = {
        {"to the right, top 56 below the parent's", QRect(100, 100, 800, 600), QPoint(908, 156)},
        {"near the right edge: to the left", QRect(1000, 100, 800, 600), QPoint(492, 156)},
        {"kept on the screen at the bottom", QRect(100, 900, 800, 600), QPoint(908, 680)},
        {"no room beside: over the roomier left side, below the top bar", QRect(200, 100, 1700, 600),
         QPoint(0, 220)},
        {"no room beside, more on the right: at the screen's right edge", QRect(10, 100, 1800, 600),
         QPoint(1420, 220)},
        {"as wide as the screen: at its right edge, below the top bar", QRect(0, 50, 1920, 1000),
         QPoint(1420, 170)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ColorPanelLink::placement(dialog, row.parent, screen), row.expected);
    }
}

TEST_F(ColorPanelLinkTest, theRulePlacesTheFrameTheWindowManagerWillAdd)
{
    vantle::platform::ManualWindowSystem windows;
    QWidget editor;
    editor.setGeometry(40, 60, 400, 300);
    editor.show();
    const QRect area = editor.screen()->availableGeometry();
    for (const BorderRow &row : borderRows) {
        SCOPED_TRACE(row.name);
        windows.setFrameExtents(row.border);
        link.setWindowSystem(row.border.isNull() ? nullptr : &windows);
        // Hiding stores the frame; without one stored the rule places the dialog.
        link.dialog()->hide();
        store.remove(ColorPanelLink::frameKey);
        open(&editor);
        const QRect client = link.dialog()->geometry();
        const QPoint frame = ColorPanelLink::placement(client.size().grownBy(row.border), editor.frameGeometry(), area);
        EXPECT_EQ(client.topLeft(), frame + QPoint(row.border.left(), row.border.top()));
    }
    link.setWindowSystem(nullptr);
}

TEST_F(ColorPanelLinkTest, theDialogsFrameIsSavedAndRestored)
{
    vantle::platform::ManualWindowSystem windows;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const BorderRow &row : borderRows) {
        SCOPED_TRACE(row.name);
        windows.setFrameExtents(row.border);
        link.setWindowSystem(row.border.isNull() ? nullptr : &windows);
        open();
        link.dialog()->setGeometry(QRect(QPoint(123, 77), link.dialog()->size()));
        const QRect client = link.dialog()->geometry();
        // The frame, border included, is what is kept: the window manager's border when there is a window
        // system to ask, else the one Qt knows.
        const QRect frame = row.border.isNull() ? link.dialog()->frameGeometry() : client.marginsAdded(row.border);
        // The window manager forgets the border of a window it no longer shows: the one it told is kept.
        windows.setFrameExtents(QMargins());
        link.dialog()->hide();
        windows.setFrameExtents(row.border);
        EXPECT_EQ(store.data(ColorPanelLink::frameKey),
                  QByteArray::number(frame.x()) + ' ' + QByteArray::number(frame.y()) + ' '
                      + QByteArray::number(frame.width()) + ' ' + QByteArray::number(frame.height()));

        ManualClock otherClock;
        ColorPanelLink later(otherClock);
        later.setFrameStore(&store);
        later.setWindowSystem(row.border.isNull() ? nullptr : &windows);
        later.open(ToolColor{}, nullptr, tools, [](ToolColor) {});
        // Qt knows no border before the first map, so there the dialog's own rectangle goes where the frame was.
        EXPECT_EQ(row.border.isNull() ? later.dialog()->geometry().topLeft() : later.frame().topLeft(),
                  frame.topLeft());
        later.close();
        later.dialog()->hide();
    }
    link.setWindowSystem(nullptr);

    // A frame left where no screen reaches any more comes back onto the screen.
    store.setData(ColorPanelLink::frameKey, QByteArray::number(area.right() + 500) + " -900 300 200");
    windows.setFrameExtents(QMargins(1, 22, 1, 4));
    ManualClock otherClock;
    ColorPanelLink later(otherClock);
    later.setFrameStore(&store);
    later.setWindowSystem(&windows);
    later.open(ToolColor{}, nullptr, tools, [](ToolColor) {});
    const QRect restored = later.frame();
    EXPECT_EQ(restored.topLeft(), QPoint(area.right() + 1 - restored.width(), area.y()));
    later.close();
    later.dialog()->hide();
}

TEST_F(ColorPanelLinkTest, aStoredFrameThatCannotBeReadLeavesTheDialogToTheRule)
{
    vantle::platform::ManualWindowSystem windows;
    windows.setFrameExtents(QMargins(1, 22, 1, 4));
    link.setWindowSystem(&windows);
    QWidget editor;
    editor.setGeometry(40, 60, 400, 300);
    editor.show();
    const auto placedWith = [&](const std::optional<QByteArray> &stored) {
        link.close();
        link.dialog()->hide();
        if (stored)
            store.setData(ColorPanelLink::frameKey, *stored);
        else
            store.remove(ColorPanelLink::frameKey);
        open(&editor);
        return link.frame();
    };
    const QRect ruled = placedWith(std::nullopt);
    for (const QByteArray &stored : {QByteArray("1 2 3"), QByteArray("10 20 0 200"), QByteArray("a b c d"),
                                     QByteArray("10 20 300 200 5"), QByteArray::fromHex("01d9d0cb00030000")}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(placedWith(stored), ruled);
    }
    // Against a stored frame that can be read, which is taken.
    EXPECT_EQ(placedWith(QByteArray("10 20 300 200")).topLeft(), QPoint(10, 20));
    link.setWindowSystem(nullptr);
}

TEST(ToolColorFromColor, convertsToOpaqueBytes)
{
    struct Row {
        const char *name;
        QColor color;
        std::optional<ToolColor> expected;
    } rows[] = {
        {"halves round away from zero, alpha ignored", QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.3f),
         ToolColor{255, 128, 0, 255}},
        {"other models convert to sRGB", QColor::fromHsv(240, 255, 255), ToolColor{0, 0, 255, 255}},
        {"out of range clamps", QColor::fromRgbF(1.5f, -0.25f, 0.2f), ToolColor{255, 0, 51, 255}},
        {"invalid", QColor(), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToolColor::fromColor(row.color), row.expected);
    }
}

// The process's link is a static, destroyed after the application object: a dialog it made and still holds, shown
// and watched, must not take the process down at exit. Run in a process of its own, which makes its own application.
void outliveTheApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ManualClock clock;
    auto link = std::make_unique<ColorPanelLink>(clock);
    {
        int argc = 1;
        char name[] = "exit_test";
        char *argv[] = {name, nullptr};
        QApplication application(argc, argv);
        MemorySettingsStore store;
        ToolState tools{store};
        QWidget parent;
        parent.show();
        link->open(ToolColor{10, 20, 30, 255}, &parent, tools, [](ToolColor) {});
        link->dialog()->setCurrentColor(QColor(200, 0, 0));
        QCoreApplication::processEvents();
    }
    link.reset();
    std::exit(0);
}

TEST(ColorPanelLinkExit, aLinkOutlivingTheApplicationEndsQuietly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(outliveTheApplication(), ::testing::ExitedWithCode(0), "");
}
