// The window picker view under the offscreen platform: what Return, Escape, the arrows and clicks report on
// one and two displays, the grid of seven, an empty page, the hover kept over gaps and cleared on leaving, and
// the tile pictures scaled to their device-pixel size.
#include "WindowPickerView.h"

#include "InputEvents.h"
#include "TestApplication.h"

#include <QCursor>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QRect pickerScreen(0, 0, 1200, 800);

PickableWindow window(quint32 id, QSize size = {300, 200})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(int(id * 20) % 256, 100, 160));
    return PickableWindow{id, QStringLiteral("App %1").arg(id), double(size.width()) / size.height(),
                          CapturedImage(image, 1)};
}

DisplayGroup group(quint32 display, const QString &label, int windows, quint32 firstId = 1)
{
    DisplayGroup result{display, label, {}};
    for (int i = 0; i < windows; ++i)
        result.windows.push_back(window(firstId + quint32(i)));
    return result;
}

CapturedImage backdrop()
{
    QImage image(pickerScreen.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(200, 200, 200));
    return CapturedImage(image, 1);
}

void press(QWidget *widget, int key)
{
    QKeyEvent event = keyEvent(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, QPointF point)
{
    sendMouse(widget, QEvent::MouseButtonPress, point);
    sendMouse(widget, QEvent::MouseButtonRelease, point);
}

void hover(QWidget *widget, QPointF point)
{
    QMouseEvent event(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class WindowPickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // The pointer away from every tile, so no tile starts hovered.
        QCursor::setPos(2, 2);
    }

    std::unique_ptr<WindowPickerView> make(std::vector<DisplayGroup> groups, int selected = 0)
    {
        return std::make_unique<WindowPickerView>(backdrop(), pickerScreen, std::move(groups), selected,
                                                  [this](std::optional<PickableWindow> picked) {
                                                      results.push_back(picked ? std::optional(picked->windowID)
                                                                               : std::nullopt);
                                                  });
    }

    std::vector<std::optional<quint32>> results;
};

}

TEST_F(WindowPickerViewTest, returnPicksTheFirstTileAndTheArrowsMoveWithoutWrapping)
{
    auto view = make({group(7, QStringLiteral("Only"), 3)});
    EXPECT_TRUE(view->switcher().segments.empty());
    EXPECT_FALSE(view->hoveredTile());
    press(view.get(), Qt::Key_Left);
    EXPECT_FALSE(view->hoveredTile()) << "Left with nothing hovered does nothing";
    press(view.get(), Qt::Key_Up);
    EXPECT_FALSE(view->isFocusOnSwitcher()) << "one display has no switcher to go to";
    press(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->hoveredTile(), 1);
    press(view.get(), Qt::Key_Right);
    press(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->hoveredTile(), 2) << "Right on the last tile does nothing";
    press(view.get(), Qt::Key_Return);
    press(view.get(), Qt::Key_Escape);
    EXPECT_EQ(results, (std::vector<std::optional<quint32>>{3, std::nullopt}));

    results.clear();
    auto fresh = make({group(7, QStringLiteral("Only"), 3)});
    press(fresh.get(), Qt::Key_Space);
    EXPECT_EQ(results, (std::vector<std::optional<quint32>>{1})) << "nothing hovered: the first tile";
}

TEST_F(WindowPickerViewTest, sevenWindowsMakeThreeColumnsAndDownReachesTheCentredLastTile)
{
    auto view = make({group(7, QStringLiteral("Only"), 7)});
    ASSERT_EQ(view->tiles().size(), 7u);
    EXPECT_EQ(view->gridColumns(), 3);
    press(view.get(), Qt::Key_Down);
    press(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->hoveredTile(), 4) << "the middle of the second row";
    press(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->hoveredTile(), 6);
    EXPECT_NEAR(view->tiles()[6].rect.center().x(), view->tiles()[4].rect.center().x(), 0.5);
    press(view.get(), Qt::Key_Enter);
    EXPECT_EQ(results, (std::vector<std::optional<quint32>>{7}));
}

TEST_F(WindowPickerViewTest, upFromTheTopRowGoesToTheSwitcherWhichChangesPages)
{
    auto view = make({group(1, QStringLiteral("Left"), 2, 1), group(2, QStringLiteral("Right"), 3, 10)});
    ASSERT_EQ(view->switcher().segments.size(), 2u);
    press(view.get(), Qt::Key_Right);
    press(view.get(), Qt::Key_Up);
    EXPECT_TRUE(view->isFocusOnSwitcher());
    press(view.get(), Qt::Key_Down);
    EXPECT_FALSE(view->isFocusOnSwitcher());
    EXPECT_EQ(view->hoveredTile(), 1) << "Down returns to the tile that had the focus";

    press(view.get(), Qt::Key_Up);
    press(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->selectedGroup(), 1);
    EXPECT_FALSE(view->hoveredTile()) << "a page change clears the hover";
    EXPECT_EQ(view->tiles().size(), 3u);
    press(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->selectedGroup(), 1) << "the last page stays";
    press(view.get(), Qt::Key_Return);
    EXPECT_TRUE(results.empty()) << "Return on the switcher only leaves it";
    EXPECT_EQ(view->hoveredTile(), 0);
    press(view.get(), Qt::Key_Return);
    EXPECT_EQ(results, (std::vector<std::optional<quint32>>{10}));
}

TEST_F(WindowPickerViewTest, anEmptyPageDoesNothingOnReturnAndAClickOutsideTheSwitcherCancels)
{
    auto view = make({group(1, QStringLiteral("Left"), 2), group(2, QStringLiteral("Right"), 0)}, 1);
    EXPECT_EQ(view->selectedGroup(), 1);
    EXPECT_TRUE(view->tiles().empty());
    press(view.get(), Qt::Key_Return);
    EXPECT_TRUE(results.empty());
    // A click on the other page's segment turns the page and picks nothing.
    click(view.get(), view->switcher().segments[0].center());
    EXPECT_EQ(view->selectedGroup(), 0);
    EXPECT_TRUE(results.empty());
    click(view.get(), view->switcher().segments[1].center());
    click(view.get(), QPointF(600, 400));
    EXPECT_EQ(results, (std::vector<std::optional<quint32>>{std::nullopt}));
}

TEST_F(WindowPickerViewTest, clicksPickTilesAndTheHoverStaysOverGapsUntilThePointerLeaves)
{
    auto view = make({group(1, QStringLiteral("Only"), 2)});
    const QRectF second = view->tiles()[1].rect;
    hover(view.get(), second.center());
    EXPECT_EQ(view->hoveredTile(), 1);
    hover(view.get(), QPointF(2, 2));
    EXPECT_EQ(view->hoveredTile(), 1) << "a gap keeps the ring where it was";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(view->hoveredTile());
    click(view.get(), second.center());
    click(view.get(), QPointF(2, 2));
    EXPECT_EQ(results, (std::vector<std::optional<quint32>>{2, std::nullopt}));
}

TEST_F(WindowPickerViewTest, picturesThatAreNoImageAreLeftOutAndTilePicturesFitTheirTiles)
{
    DisplayGroup mixed = group(1, QStringLiteral("Only"), 2);
    mixed.windows.insert(mixed.windows.begin(), PickableWindow{99, QStringLiteral("Broken"), 0, CapturedImage()});
    auto view = make({mixed});
    ASSERT_EQ(view->displayGroups()[0].windows.size(), 2u);
    ASSERT_EQ(view->tilePictures().size(), 2u);
    for (size_t i = 0; i < view->tiles().size(); ++i) {
        const QRectF rect = view->tiles()[i].rect;
        EXPECT_EQ(view->tilePictures()[i].size(), QSize(int(rect.width()), int(rect.height())));
    }
    // A render draws without touching the dropped window.
    QImage frame(pickerScreen.size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&frame);
    const QPoint inside = view->tiles()[0].rect.center().toPoint();
    EXPECT_EQ(QColor(frame.pixel(inside)), QColor(view->displayGroups()[0].windows[0].image.image().pixel(5, 5)));
    EXPECT_LT(qRed(frame.pixel(4, 4)), 200) << "the backdrop is dimmed";
}

// A small window is shown at its own size, not blown up to fill the page; a HiDPI picture at its size in points.
TEST_F(WindowPickerViewTest, aSmallWindowIsDrawnAtItsOwnSizeNeverLarger)
{
    struct Row {
        const char *why;
        QSize pixels;
        double scale;
    };
    const Row rows[] = {{"a plain picture", {200, 120}, 1}, {"a HiDPI picture", {400, 240}, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        QImage picture(row.pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qRgb(20, 180, 60));
        DisplayGroup only{1, QStringLiteral("Only"), {}};
        only.windows.push_back(PickableWindow{5, QStringLiteral("Eyes"), 200.0 / 120.0, CapturedImage(picture, row.scale)});
        auto view = make({only});
        ASSERT_EQ(view->tiles().size(), 1u);
        const QRectF tile = view->tiles()[0].rect;
        EXPECT_EQ(tile.size(), QSizeF(200, 120));
        QImage frame(pickerScreen.size(), QImage::Format_ARGB32_Premultiplied);
        view->render(&frame);
        const QPoint centre = tile.center().toPoint();
        EXPECT_EQ(QColor(frame.pixel(centre)), QColor(20, 180, 60));
        // Just past the picture's own edge the dimmed backdrop shows, not more of the picture.
        EXPECT_NE(QColor(frame.pixel(centre + QPoint(110, 0))), QColor(20, 180, 60));
        EXPECT_NE(QColor(frame.pixel(centre + QPoint(0, 70))), QColor(20, 180, 60));
    }
}
