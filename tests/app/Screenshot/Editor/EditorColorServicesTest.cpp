// The editor window hands its toolbar the canvas's colour services: the palette's eyedropper and the I key ask
// the same sampler, and the palette's "other colours" and Shift+I open the one colour dialog, so a palette pick
// ends a recolour run that dialog has open.
#include "EditorFixture.h"

#include "CanvasContainer.h"
#include "CanvasView.h"
#include "ColorChip.h"
#include "ColorControl.h"
#include "ColorPalette.h"
#include "EditorToolbar.h"
#include "Popover.h"

#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

const ToolColor custom{12, 34, 56, 255};
const ToolColor swatch = ToolState::swatches[5];

class EditorColorServicesTest : public ::testing::Test, public EditorFixture {
protected:
    void SetUp() override
    {
        publish();
        view->show();
        QApplication::setActiveWindow(view.get());
        ASSERT_NE(canvas(), nullptr);
    }

    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    CanvasView *canvas() const { return view->canvasContainer()->view(); }
    ColorChip *chip() const { return view->toolbar()->colorControl()->chip(); }

    ColorPalette *openPalette()
    {
        click(chip());
        EXPECT_TRUE(chip()->isPaletteOpen());
        return chip()->isPaletteOpen() ? qobject_cast<ColorPalette *>(chip()->palette().popover()->content())
                                       : nullptr;
    }

    // A key as the application delivers it to the canvas: the shortcut override first, then the press.
    void canvasKey(Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_I, modifiers, QStringLiteral("i"));
        override.ignore();
        QApplication::sendEvent(canvas(), &override);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_I, modifiers, QStringLiteral("i"));
        QApplication::sendEvent(canvas(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_I, modifiers, QStringLiteral("i"));
        QApplication::sendEvent(canvas(), &release);
    }

    // Answers the one open eyedropper request with the colour.
    void answerSampler(const QColor &colour)
    {
        ASSERT_EQ(sampler.pending.size(), size_t(1));
        auto answer = std::move(sampler.pending.front());
        sampler.pending.clear();
        answer(colour);
    }

    static int visibleColourDialogs()
    {
        int shown = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            shown += qobject_cast<QColorDialog *>(window) && window->isVisible() ? 1 : 0;
        return shown;
    }
};

}

TEST_F(EditorColorServicesTest, thePalettesEyedropperAndTheIKeyPickThroughTheCanvasSampler)
{
    ColorPalette *palette = openPalette();
    ASSERT_NE(palette, nullptr);
    click(palette->eyedropperButton());
    EXPECT_FALSE(chip()->isPaletteOpen());
    ASSERT_NO_FATAL_FAILURE(answerSampler(QColor(custom.r, custom.g, custom.b)));
    EXPECT_EQ(view->tools().color(), custom);
    EXPECT_EQ(view->tools().recentColors().value(0), custom);

    canvasKey(Qt::NoModifier);
    ASSERT_NO_FATAL_FAILURE(answerSampler(QColor(swatch.r, swatch.g, swatch.b)));
    EXPECT_EQ(view->tools().color(), swatch);
}

TEST_F(EditorColorServicesTest, otherColoursAndShiftIOpenOneDialogAndAPalettePickEndsItsRun)
{
    ColorPalette *palette = openPalette();
    ASSERT_NE(palette, nullptr);
    click(palette->panelButton());
    ASSERT_TRUE(link.isLinked()) << "the palette opened a colour dialog of its own";
    EXPECT_EQ(link.linkedParent(), view->window());
    EXPECT_EQ(visibleColourDialogs(), 1);

    // A colour from the dialog opens a run; a swatch picked in the palette ends it first, so the dialog's colour
    // is recorded as its own step before the swatch applies.
    link.dialog()->setCurrentColor(QColor(custom.r, custom.g, custom.b));
    EXPECT_EQ(view->tools().color(), custom);
    EXPECT_TRUE(view->tools().recentColors().isEmpty());
    palette = openPalette();
    ASSERT_NE(palette, nullptr);
    click(palette->swatchButtons().at(5));
    EXPECT_EQ(view->tools().recentColors().value(0), custom);
    EXPECT_EQ(view->tools().color(), swatch);

    // Shift+I on the canvas links the same dialog again, to the same window.
    link.close();
    ASSERT_FALSE(link.isLinked());
    canvasKey(Qt::ShiftModifier);
    EXPECT_TRUE(link.isLinked());
    EXPECT_EQ(link.linkedParent(), view->window());
    EXPECT_EQ(visibleColourDialogs(), 1);
}
