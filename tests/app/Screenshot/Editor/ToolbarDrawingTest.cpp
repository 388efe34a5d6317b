// What the toolbar draws, probed in pixels: the active and hovered cell in both palettes, disabled cells,
// swatches drawn opaque whatever the colour's alpha, the selection ring, the mosaic, and the icons.
#include "BlueprintEnvironment.h"
#include "ColorChip.h"
#include "ColorPalette.h"
#include "ColorPanelLink.h"
#include "CropButton.h"
#include "KeyedGlyph.h"
#include "MosaicGlyph.h"
#include "SymbolImage.h"
#include "ToolButtonRow.h"
#include "ToolbarTesting.h"

#include "platform/ManualClock.h"

#include "TestApplication.h"

#include <QAbstractButton>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A wash pixel clear of the glyph and hint, and a pixel of the border's column.
const QPoint washProbe(4, 34);
const QPoint borderProbe(1, 19);

// Members are built in the order they are declared: tools is a reference into recording and link
// takes clock, so recording and clock must stay ahead of them.
class ToolbarDrawingTest : public ::testing::Test {
protected:
    // The test framework calls this after the fixture's members are constructed. Widgets need the
    // application, so they belong in the test bodies and not among the members.
    void SetUp() override { ensureApplication(); }

    static void expectColour(QRgb actual, QColor expected, int tolerance = 3)
    {
        EXPECT_NEAR(qAlpha(actual), expected.alpha(), tolerance);
        // Compared premultiplied: the straight colour of a faint pixel carries little precision.
        const QRgb premultiplied = qPremultiply(actual);
        // At an opacity of 0.12 the alpha is about 31, so one step of rounding in a premultiplied
        // channel becomes about 8 steps in the straight colour, well past the tolerance of 3.
        const QRgb wanted = qPremultiply(expected.rgba());
        EXPECT_NEAR(qRed(premultiplied), qRed(wanted), tolerance);
        EXPECT_NEAR(qGreen(premultiplied), qGreen(wanted), tolerance);
        EXPECT_NEAR(qBlue(premultiplied), qBlue(wanted), tolerance);
    }

    // The image under a wash starts out transparent, so the alpha read back is the wash's own
    // opacity and can be compared directly.
    static QColor accentAt(const BlueprintPalette &bp, double opacity) { return bp.acc.withOpacity(opacity); }

    RecordingTools recording;
    ToolState &tools = recording.tools;
    vantle::platform::ManualClock clock;
    ColorPanelLink link{clock};
};

}

TEST_F(ToolbarDrawingTest, activeAndHoveredCellsInBothPalettes)
{
    struct Row {
        const char *name;
        const BlueprintPalette *palette;
        double active;
        double border;
        double hover;
    } rows[] = {{"dark", &BlueprintPalette::dark(), 0.2, 0.7, 0.12},
                {"light", &BlueprintPalette::light(), 0.16, 0.6, 0.1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ToolButtonRow toolRow(tools, nullptr);
        BlueprintEnvironment::setPalette(&toolRow, *row.palette);
        ToolButton *arrow = toolRow.button(VantleToolArrow);
        ToolButton *line = toolRow.button(VantleToolLine);

        tools.setTool(VantleToolArrow);
        QImage image = render(arrow);
        expectColour(image.pixel(washProbe), accentAt(*row.palette, row.active));
        // The border lies over the wash, so the two opacities combine: dark gives 0.7 + 0.2 * 0.3
        // = 0.76, an alpha of about 194, and light gives 0.6 + 0.16 * 0.4 = 0.664, about 169.
        const double covered = row.border + row.active * (1 - row.border);
        EXPECT_NEAR(qAlpha(image.pixel(borderProbe)), covered * 255, 4);
        EXPECT_EQ(arrow->glyphColor(), row.palette->acc.toQColor());

        hover(line, true);
        image = render(line);
        expectColour(image.pixel(washProbe), accentAt(*row.palette, row.hover));
        // A hovered cell that isn't active has no border, so the border's column shows the same
        // faint wash as the inside.
        expectColour(image.pixel(borderProbe), accentAt(*row.palette, row.hover));
        EXPECT_EQ(line->glyphColor(), row.palette->txt.toQColor());

        hover(line, false);
        // With the pointer gone the cell draws no wash at all, and its glyph drops back from txt
        // to the txt2 colour.
        EXPECT_EQ(qAlpha(render(line).pixel(washProbe)), 0);
        EXPECT_EQ(line->glyphColor(), row.palette->txt2.toQColor());
    }
}

TEST_F(ToolbarDrawingTest, whileCroppingOnlyTheCropButtonIsMarked)
{
    CropButton *crop = new CropButton(tools);
    ToolButtonRow toolRow(tools, crop);
    tools.setTool(VantleToolPen);
    tools.setCropping(true);
    // Pen is still the model's tool during the crop, so a button that looked only at the tool
    // would wrongly show as active. The crop button can't be among buttons(), since it is expected
    // to be active below.
    for (ToolButton *button : toolRow.buttons()) {
        EXPECT_FALSE(button->isActive());
        EXPECT_EQ(qAlpha(render(button).pixel(washProbe)), 0);
    }
    EXPECT_TRUE(crop->isActive());
    // No palette was set on these widgets, so they draw with the dark one.
    expectColour(render(crop).pixel(washProbe), accentAt(BlueprintPalette::dark(), 0.2));
}

TEST_F(ToolbarDrawingTest, aDisabledCropButtonShowsNoHover)
{
    CropButton crop(tools);
    crop.setDisabled(true);
    hover(&crop, true);
    // The Enter event still reaches a disabled button and is remembered, but hovering also
    // requires the button to be enabled. Drawing must follow isHovering, not isPointerOver.
    EXPECT_TRUE(crop.isPointerOver());
    EXPECT_FALSE(crop.isHovering());
    EXPECT_EQ(qAlpha(render(&crop).pixel(washProbe)), 0);
    EXPECT_EQ(crop.glyphColor(), BlueprintPalette::dark().txt2.toQColor());
}

TEST_F(ToolbarDrawingTest, onlyRectangleAndEllipseTakeFilledSymbols)
{
    ToolButtonRow toolRow(tools, nullptr);
    tools.setToolFill(true);
    for (ToolButton *button : toolRow.buttons()) {
        const bool filled = button->tool() == VantleToolRectangle || button->tool() == VantleToolEllipse;
        // Comparing the two booleans checks both directions: the two shapes must end in .fill, and
        // the other tools must not even though the fill flag is on.
        EXPECT_EQ(button->symbol().endsWith(QStringLiteral(".fill")), filled) << button->toolTip().toStdString();
    }
    tools.setToolFill(false);
    // The button built earlier must follow the flag back, so the symbol can't be fixed at
    // construction.
    EXPECT_EQ(toolRow.button(VantleToolRectangle)->symbol(), QStringLiteral("rectangle"));
}

TEST_F(ToolbarDrawingTest, theRedactButtonDrawsItsMosaic)
{
    ToolButtonRow toolRow(tools, nullptr);
    ToolButton *redact = toolRow.button(VantleToolRedact);
    const QImage image = render(redact);
    // Inside the top-left cell of the 17-pixel mosaic centred in the glyph row.
    const QPointF centre = KeyedGlyph::glyphRect(QRectF(image.rect()), redact->keyHint()).center();
    // Half a side back from the centre gives the mosaic's top-left corner; two more pixels keep
    // the probe off its edge once toPoint has rounded.
    const QRgb cell = image.pixel((centre - QPointF(MosaicGlyph::side / 2, MosaicGlyph::side / 2)).toPoint() +
                                  QPoint(2, 2));
    // 0.55 * 255 is 140.25, which rounds to 140, so red values from 138 to 142 pass.
    EXPECT_NEAR(qRed(cell), std::lround(0.55 * 255), 2);
    EXPECT_EQ(qRed(cell), qGreen(cell));
    EXPECT_EQ(qAlpha(cell), 255);
}

TEST_F(ToolbarDrawingTest, partialAlphaIsDrawnOpaque)
{
    // An alpha of 60 is far from 255, so a swatch painted with the colour's own alpha would
    // clearly miss the opaque red expected below.
    const ToolColor translucent{255, 0, 0, 60};
    ColorChip chip(tools, link, nullptr);
    chip.setColor(translucent);
    QImage image = render(&chip);
    expectColour(image.pixel(10, 10), QColor(255, 0, 0), 1);

    ColorPalette palette(ToolColor{}, {translucent}, false, {});
    QAbstractButton *recent = palette.recentButtons().at(0);
    image = render(recent);
    expectColour(image.pixel(11, 11), QColor(255, 0, 0), 1);
}

TEST_F(ToolbarDrawingTest, onlyAKeyedChipShowsHover)
{
    ColorChip keyed(tools, link, nullptr);
    // Having a key hint is what makes a chip keyed: it grows from 20 by 20 to 30 by 38 and begins
    // to react to hover.
    keyed.setKeyHint(QStringLiteral("C"));
    ColorChip plain(tools, link, nullptr);
    EXPECT_EQ(keyed.sizeHint(), QSize(30, 38));
    EXPECT_EQ(plain.sizeHint(), QSize(20, 20));
    // The plain chip is only 20 pixels high, so washProbe at y 34 lies outside it. The whole image
    // is compared before and after the hover instead.
    const QImage plainAtRest = render(&plain);
    hover(&keyed, true);
    hover(&plain, true);
    expectColour(render(&keyed).pixel(washProbe), accentAt(BlueprintPalette::dark(), 0.12));
    EXPECT_EQ(render(&plain), plainAtRest);
}

TEST_F(ToolbarDrawingTest, theRingMarksTheCurrentColourWhateverItsAlpha)
{
    // The alpha of 10 differs from an opaque swatch's, so a comparison of all four channels would
    // leave the current colour without its ring.
    const ToolColor current{0xFF, 0x3B, 0x30, 10};
    ColorPalette palette(current, {}, false, {});
    for (size_t index = 0; index < palette.swatchButtons().size(); ++index) {
        const QImage image = render(palette.swatchButtons()[index]);
        const bool ringed = ToolState::swatches[index].sameRgb(current);
        // The ring runs just inside the 22-pixel cell, outside the 16-pixel disc.
        const QRgb ring = image.pixel(11, 1);
        // The wide tolerance of 40 accepts a ring pixel that is only partly covered, while a
        // swatch without a ring must leave that pixel fully empty.
        if (ringed)
            expectColour(ring, BlueprintPalette::dark().acc.toQColor(), 40);
        else
            EXPECT_EQ(qAlpha(ring), 0) << index;
    }
    // The palette was given no recent colours, so each recent slot is a placeholder with its own
    // help text.
    EXPECT_EQ(palette.emptySlots().size(), size_t(ColorPalette::recentSlots));
    for (QWidget *slot : palette.emptySlots())
        EXPECT_EQ(slot->toolTip(), QStringLiteral("Recent custom colors appear here"));
}

TEST_F(ToolbarDrawingTest, iconsDrawTintedAndUnknownNamesDrawNothing)
{
    const QColor tint(10, 200, 30);
    for (const char *name : {"textformat", "arrow.up.right", "line.diagonal", "scribble", "rectangle",
                             "rectangle.fill", "circle", "circle.fill", "crop", "eyedropper", "paintpalette",
                             "chevron.down", "checkmark", "text.alignleft", "text.aligncenter", "text.alignright"}) {
        SCOPED_TRACE(name);
        const QImage icon = SymbolImage::image(QString::fromUtf8(name), QSize(34, 34), tint);
        ASSERT_FALSE(icon.isNull());
        int inked = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = QColor::fromRgba(icon.pixel(x, y));
                // Only fully opaque pixels are compared, because the soft edges of a glyph are
                // partly transparent and their colour suffers from rounding.
                if (pixel.alpha() == 255) {
                    ++inked;
                    EXPECT_EQ(pixel.rgb(), tint.rgb());
                }
            }
        }
        // Without this count an icon with no opaque pixel would pass, since the colour check
        // inside the loop would not run once.
        EXPECT_GT(inked, 20);
    }
    EXPECT_FALSE(SymbolImage::exists(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(SymbolImage::image(QStringLiteral("no.such.symbol"), QSize(16, 16), tint).isNull());
    QImage canvas(16, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    SymbolImage::paint(painter, QStringLiteral("no.such.symbol"), QRectF(0, 0, 16, 16), tint);
    // Painting has to be finished before the canvas is compared.
    painter.end();
    EXPECT_EQ(canvas, [] {
        QImage empty(16, 16, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }());
}
