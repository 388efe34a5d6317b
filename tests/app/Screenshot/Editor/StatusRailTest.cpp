// The status rail as the user sees it: the exact-size menu ticks Fit or the one stop the zoom is at, and moves
// the tick when the zoom changes while it is open; the size group is not drawn without an image; the pointer
// readout keeps its columns at any number of digits; its words read in the dark palette on a light desktop.
#include "BlueprintEnvironment.h"
#include "CanvasReadout.h"
#include "Popover.h"
#include "StatusRail.h"
#include "TestApplication.h"
#include "ToolState.h"

#include "platform/ManualClock.h"
#include "platform/MemorySettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class StatusRailTest : public ::testing::Test {
protected:
    StatusRailTest()
    {
        ensureApplication();
        rail.resize(720, StatusRail::height);
        rail.show();
    }

    QAbstractButton *menuRow(const QString &name) const
    {
        Popover *menu = rail.stopsMenu();
        return menu ? menu->content()->findChild<QAbstractButton *>(name) : nullptr;
    }

    // Whether the row draws its tick: ink at its right end, where the tick goes (clear of the key hint).
    bool showsTick(const QString &name) const
    {
        QAbstractButton *row = menuRow(name);
        if (!row)
            return false;
        const QImage picture = row->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor background = picture.pixelColor(picture.width() - 3, 2);
        int ink = 0;
        for (int y = 6; y < 18; ++y) {
            for (int x = picture.width() - 18; x < picture.width() - 8; ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                ink += std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                            + std::abs(pixel.blue() - background.blue())
                        > 40;
            }
        }
        return ink > 3;
    }

    // Ink of the row's picture in the columns from `left` to the tick's room (the last 29 pixels), tick left out.
    int inkBeforeTheTick(const QString &name, int left) const
    {
        QAbstractButton *row = menuRow(name);
        if (!row)
            return 0;
        const QImage picture = row->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor background = picture.pixelColor(picture.width() - 3, 2);
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = left; x < picture.width() - 29; ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                ink += std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                            + std::abs(pixel.blue() - background.blue())
                        > 40;
            }
        }
        return ink;
    }

    // The names of the rows that draw a tick.
    QStringList tickedRows() const
    {
        QStringList ticked;
        if (showsTick(QStringLiteral("fit")))
            ticked << QStringLiteral("fit");
        for (int stop : StatusRail::zoomStops) {
            const QString name = QStringLiteral("stop%1").arg(stop);
            if (showsTick(name))
                ticked << name;
        }
        return ticked;
    }

    vantle::platform::ManualClock clock;
    vantle::platform::MemorySettingsStore defaults;
    CanvasReadout readout{clock};
    ToolState tools{defaults};
    StatusRail rail{readout, tools, [] {}};
};

}

TEST_F(StatusRailTest, theMenuTicksFitOrTheStopTheZoomIsAt)
{
    const struct {
        const char *name;
        double scale;
        double fitScale;
        QStringList ticked;
    } cases[] = {
        {"at 100 %", 1.0, 0.5, {QStringLiteral("stop100")}},
        {"fitted at 37 %", 0.37, 0.37, {QStringLiteral("fit")}},
        {"fitted at exactly 100 %", 1.0, 1.0, {QStringLiteral("fit")}},
        {"at 400 %", 4.0, 0.5, {QStringLiteral("stop400")}},
        {"between stops", 1.2, 0.5, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        readout.setZoom(row.scale, row.fitScale);
        rail.toggleStops();
        ASSERT_NE(rail.stopsMenu(), nullptr);
        ASSERT_TRUE(rail.stopsMenu()->isVisible());
        EXPECT_EQ(tickedRows(), row.ticked);
        rail.toggleStops();
    }
}

TEST_F(StatusRailTest, theTickFollowsAZoomChangedWhileTheMenuIsOpen)
{
    readout.setZoom(1.0, 0.5);
    rail.toggleStops();
    ASSERT_EQ(tickedRows(), QStringList{QStringLiteral("stop100")});
    readout.setZoom(2.0, 0.5);
    EXPECT_EQ(tickedRows(), QStringList{QStringLiteral("stop200")});
    readout.setZoom(0.5, 0.5);
    EXPECT_EQ(tickedRows(), QStringList{QStringLiteral("fit")});
}

TEST_F(StatusRailTest, theSizeGroupIsDrawnOnlyWithAnImage)
{
    readout.setImage(QSizeF(2880, 1800), 2);
    QCoreApplication::processEvents();
    ASSERT_FALSE(rail.sizeGroup()->isHidden());
    EXPECT_EQ(rail.sizeText(), QStringLiteral("2880 × 1800"));
    EXPECT_EQ(rail.scaleLabelText(), QStringLiteral("2×"));
    const QRect place = rail.sizeGroup()->geometry();
    ASSERT_FALSE(place.isEmpty());
    const QColor bar = BlueprintEnvironment::palette(&rail).bar.toQColor();
    const auto inkIn = [&](const QRect &area) {
        const QImage picture = rail.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                ink += QColor(picture.pixel(x, y)) != bar ? 1 : 0;
        }
        return ink;
    };
    EXPECT_GT(inkIn(place), 20) << "the size and scale are drawn";

    readout.setImage(QSizeF(0, 0), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rail.sizeGroup()->isHidden());
    EXPECT_EQ(inkIn(place), 0) << "nothing is drawn where the size group stood";
}

TEST_F(StatusRailTest, theKeyHintsAreDrawnWholeBesideTheTick)
{
    readout.setZoom(1.0, 0.5);
    rail.toggleStops();
    ASSERT_NE(menuRow(QStringLiteral("stop100")), nullptr);
    // The hint starts 60 points in; "Shift+0" in words runs past the 40 points a glyph like ⇧0 needed, and the
    // tick keeps its own room after it.
    for (const QString &name : {QStringLiteral("fit"), QStringLiteral("stop100")}) {
        SCOPED_TRACE(name.toStdString());
        // The rows are as wide as the widest hint needs: its last character lies in the last columns before the
        // tick's room.
        EXPECT_GT(inkBeforeTheTick(name, menuRow(name)->width() - 29 - 6), 3) << "the end of the hint is drawn";
        EXPECT_GE(menuRow(name)->width(), 118);
        EXPECT_EQ(menuRow(name)->width(), menuRow(QStringLiteral("stop25"))->width()) << "the rows share one width";
    }
    EXPECT_EQ(inkBeforeTheTick(QStringLiteral("stop25"), 60), 0) << "a row without a hint draws nothing there";
    EXPECT_EQ(tickedRows(), QStringList{QStringLiteral("stop100")});
}

TEST_F(StatusRailTest, thePointerReadoutKeepsItsColumnsAndEveryDigitFromOneToFiveDigits)
{
    readout.setImage(QSizeF(20000, 20000), 1);
    std::optional<int> width;
    for (const double coordinate : {9.0, 920.0, 1120.0, 19999.0}) {
        SCOPED_TRACE(coordinate);
        clock.advance(std::chrono::seconds(1));
        readout.setCursor(QPointF(coordinate, coordinate));
        QCoreApplication::processEvents();
        for (QLabel *value : rail.pointerValues()) {
            ASSERT_EQ(value->text(), QString::number(int(coordinate)));
            // The number fits its column whole, so it never runs into the axis letter before it.
            EXPECT_LE(QFontMetricsF(value->font()).horizontalAdvance(value->text()), value->width());
            if (!width)
                width = value->width();
            EXPECT_EQ(value->width(), *width) << "the readout keeps its width";
        }
    }
}

// On a light desktop with the dark palette, the rail's words are in the kit's colours, readable on its bar;
// the desktop's own placeholder colour is nearly the bar's.
TEST_F(StatusRailTest, theRailsWordsReadOnTheDarkBarOfALightDesktop)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(QApplication::style()->standardPalette());
    BlueprintEnvironment::setPalette(&rail, BlueprintPalette::dark());
    readout.setImage(QSizeF(2880, 1800), 2);
    for (const std::optional<QPointF> cursor : {std::optional<QPointF>(QPointF(1120, 920)), std::optional<QPointF>()}) {
        SCOPED_TRACE(cursor ? "pointer on the canvas" : "pointer off the canvas");
        clock.advance(std::chrono::seconds(1));
        readout.setCursor(cursor);
        QCoreApplication::processEvents();
        const QImage picture = rail.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor bar = BlueprintPalette::dark().bar.toQColor();
        const auto luminance = [](const QColor &colour) {
            const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
        };
        const auto contrast = [&](const QColor &one, const QColor &other) {
            const double a = luminance(one);
            const double b = luminance(other);
            return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        };
        int words = 0;
        for (const QLabel *label : rail.findChildren<QLabel *>()) {
            // The middle dots between groups are dividers, drawn faint on purpose, and the dash of a pointer off
            // the canvas is a hairline whose smoothing never reaches its colour.
            if (!label->isVisible() || label->text().isEmpty() || label->text() == QStringLiteral("·")
                || label->text() == QStringLiteral("—"))
                continue;
            SCOPED_TRACE(label->text().toStdString());
            ++words;
            const QRect area = QRect(label->mapTo(&rail, QPoint()), label->size()).intersected(picture.rect());
            double best = 1;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    best = std::max(best, contrast(picture.pixelColor(x, y), bar));
            EXPECT_GE(best, 4.5);
        }
        EXPECT_GE(words, cursor ? 5 : 3) << "x, y, their values and the scale";
    }
    QApplication::setPalette(saved);
}
