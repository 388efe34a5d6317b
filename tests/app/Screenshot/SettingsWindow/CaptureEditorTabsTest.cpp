// The Capture and Editor tabs: every control shows and stores its preference, the colour well only for a
// custom fill and always opaque, a stored delay outside the menu shows five seconds, and the arrowhead previews
// are rendered once per process, with the style's name wherever a picture failed.
#include "ArrowHeadPicker.h"
#include "ArrowHeadPreviews.h"
#include "CaptureSettingsTab.h"
#include "CheckRow.h"
#include "ColorWellButton.h"
#include "EditorSettingsTab.h"
#include "SettingsFixture.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QToolButton>
#include <cstdlib>
#include <cstring>

namespace {

int renderCalls = 0;
bool renderFails = false;

// A small PNG in engine-owned memory (freed with vantle_free), or nothing when told to fail.
uint8_t *fakeRender(int32_t style, int32_t width, int32_t height, float, uint32_t rgba, size_t *length)
{
    ++renderCalls;
    if (renderFails || style == int32_t(ArrowHeadStyle::StealthSharp))
        return nullptr;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(rgba >> 8 | rgba << 24));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *bytes = static_cast<uint8_t *>(std::malloc(size_t(png.size())));
    std::memcpy(bytes, png.constData(), size_t(png.size()));
    *length = size_t(png.size());
    return bytes;
}

class CaptureEditorTabsTest : public ::testing::Test, public SettingsFixture {
protected:
    void SetUp() override
    {
        renderCalls = 0;
        renderFails = false;
        ArrowHeadPreviews::setRenderer(&fakeRender);
    }
    void TearDown() override { ArrowHeadPreviews::setRenderer(nullptr); }

    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

}

TEST_F(CaptureEditorTabsTest, theColourWellShowsOnlyForACustomFill)
{
    CaptureSettingsTab tab(settings);
    EXPECT_EQ(tab.marginPicker()->currentText(), QString("White"));
    EXPECT_TRUE(tab.colorWell()->isHidden());
    choose(tab.marginPicker(), 3);
    EXPECT_EQ(settings.marginFill(), MarginFill::Custom);
    EXPECT_FALSE(tab.colorWell()->isHidden());
    EXPECT_EQ(tab.colorWell()->color(), (ToolColor{242, 242, 242, 255}));
    choose(tab.marginPicker(), 2);
    EXPECT_EQ(store.string("export.marginFill"), QString("transparent"));
    EXPECT_TRUE(tab.colorWell()->isHidden());
}

TEST_F(CaptureEditorTabsTest, aChosenColourIsStoredOpaqueAndACancelChangesNothing)
{
    settings.setMarginFill(MarginFill::Custom);
    CaptureSettingsTab tab(settings);
    QColor offered;
    tab.colorWell()->setChooser([&offered](const QColor &initial, QWidget *) {
        offered = initial;
        return QColor(10, 20, 30, 40);
    });
    tab.colorWell()->click();
    EXPECT_EQ(offered, QColor(242, 242, 242));
    EXPECT_EQ(settings.marginFillCustom(), (ToolColor{10, 20, 30, 255}));
    EXPECT_EQ(settings.marginFillARGB(), 0xFF0A141Eu);

    tab.colorWell()->setChooser([](const QColor &, QWidget *) { return QColor(); });
    tab.colorWell()->click();
    EXPECT_EQ(settings.marginFillCustom(), (ToolColor{10, 20, 30, 255}));
}

TEST_F(CaptureEditorTabsTest, pickersShowAndStoreTheirPreferences)
{
    store.setInteger("capture.timerDelay", 7);
    store.setString("capture.shutterSoundMode", "loud");
    AppSettings stored(store, loginItem);
    CaptureSettingsTab tab(stored);
    EXPECT_EQ(tab.delayPicker()->currentText(), QString("5 seconds"));
    EXPECT_EQ(tab.shutterPicker()->currentText(), QString("Follow system sounds setting"));
    EXPECT_EQ(tab.delayPicker()->count(), 3);
    choose(tab.delayPicker(), 2);
    EXPECT_EQ(store.integer("capture.timerDelay"), 10);
    choose(tab.shutterPicker(), 2);
    EXPECT_EQ(stored.shutterSoundMode(), AppSettings::ShutterSoundMode::Off);

    tab.retinaRow()->checkBox()->click();
    EXPECT_FALSE(stored.retinaExport());
    EXPECT_EQ(tab.retinaRow()->checkBox()->text(), QString("Export at full (HiDPI) resolution"));
    stored.setCopyToClipboardOnCapture(false);
    EXPECT_FALSE(tab.copyRow()->isChecked());
}

TEST_F(CaptureEditorTabsTest, editorControlsShowAndStoreTheirPreferences)
{
    EditorSettingsTab tab(settings);
    EXPECT_EQ(tab.textOutlineGroup()->checkedId(), int(TextOutlineMode::Adaptive));
    tab.textOutlineGroup()->button(int(TextOutlineMode::Off))->click();
    EXPECT_EQ(store.string("editor.textOutline"), QString("off"));
    settings.setShapeShadowMode(TextOutlineMode::Always);
    EXPECT_EQ(tab.shapeShadowGroup()->checkedId(), int(TextOutlineMode::Always));
    tab.recentColorsRow()->checkBox()->click();
    EXPECT_EQ(settings.cRingIncludesRecents(), tab.recentColorsRow()->isChecked());
    tab.allFontsRow()->checkBox()->click();
    EXPECT_EQ(settings.exposeAllFonts(), tab.allFontsRow()->isChecked());
}

TEST_F(CaptureEditorTabsTest, previewsAreRenderedOnceForTwoPickersAndEveryRedraw)
{
    EditorSettingsTab first(settings);
    EditorSettingsTab second(settings);
    first.arrowHeadPicker()->showList();
    second.arrowHeadPicker()->showList();
    settings.setArrowHeadStyle(ArrowHeadStyle::Sharp);
    // Three styles for each of the two appearances, once.
    EXPECT_EQ(renderCalls, 6);
    const std::optional<QImage> stealth = ArrowHeadPreviews::preview(ArrowHeadStyle::Stealth, true);
    ASSERT_TRUE(stealth.has_value());
    EXPECT_EQ(stealth->devicePixelRatio(), 2.0);
    EXPECT_EQ(stealth->size(), QSize(104, 56));
    EXPECT_EQ(stealth->pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(ArrowHeadPreviews::preview(ArrowHeadStyle::Stealth, false)->pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(renderCalls, 6);
}

TEST_F(CaptureEditorTabsTest, aStyleWithoutAPictureShowsItsName)
{
    EditorSettingsTab tab(settings);
    ArrowHeadPicker *picker = tab.arrowHeadPicker();
    EXPECT_TRUE(picker->button()->text().isEmpty());
    EXPECT_EQ(picker->button()->toolTip(), QString("Arrowhead: Stealth"));
    picker->showList();
    EXPECT_TRUE(picker->list()->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(picker->listButton(ArrowHeadStyle::StealthSharp)->icon().isNull());
    EXPECT_EQ(picker->listButton(ArrowHeadStyle::StealthSharp)->text(), QString("Stealth (narrow)"));
    EXPECT_FALSE(picker->listButton(ArrowHeadStyle::Sharp)->icon().isNull());

    picker->listButton(ArrowHeadStyle::StealthSharp)->click();
    EXPECT_EQ(store.string("editor.arrowHeadStyle"), QString("stealthSharp"));
    EXPECT_FALSE(picker->list()->isVisible());
    EXPECT_EQ(picker->button()->text(), QString("Stealth (narrow)"));
    EXPECT_EQ(picker->button()->toolTip(), QString("Arrowhead: Stealth (narrow)"));
}

TEST_F(CaptureEditorTabsTest, everyStyleShowsItsNameWhenTheEngineDrawsNothing)
{
    renderFails = true;
    ArrowHeadPicker picker;
    picker.showList();
    for (const ArrowHeadStyle style : {ArrowHeadStyle::Sharp, ArrowHeadStyle::Stealth, ArrowHeadStyle::StealthSharp})
        EXPECT_EQ(picker.listButton(style)->text(), ArrowHeadPreviews::title(style));
    EXPECT_EQ(picker.button()->text(), QString("Stealth"));
}
