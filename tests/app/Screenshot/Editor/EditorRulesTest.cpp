// The editor's pure rules: file names and their stamp under other locales, the per-capture name claims, the Save
// As formats, the crop bar's placement, the rail's zoom steps and scale text, and the title-bar double click.
#include "EditorFixture.h"
#include "CropApplyBar.h"
#include "SaveFileNames.h"
#include "SavePanelFormats.h"
#include "StatusRail.h"

#include "platform/TitlebarDoubleClick.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A capture of which only the time matters, its pixels left unset because the naming rules don't
// look at them. The tests here call the rule functions directly, without a view or a canvas, and
// most of them walk a table of inputs and expected results.
CapturedImage takenAt(const QDateTime &time)
{
    CapturedImage capture(QImage(4, 4, QImage::Format_ARGB32_Premultiplied), 1.0);
    capture.takenAt = time;
    return capture;
}

// Month, day, hour, minute and second all have one digit, so a stamp without zero padding would
// fail: 09:03:04 has to come out as 090304.
const QDateTime nineOhThree(QDate(2026, 1, 1), QTime(9, 3, 4));

}

TEST(SaveFileNames, autoSaveNamesCarryTheStampEditedAndExtension)
{
    const CapturedImage capture = takenAt(nineOhThree);
    EXPECT_EQ(SaveFileNames::autoSaveFileName(capture, false, "jpg"), "Screenshot-2026-01-01-090304.jpg");
    EXPECT_EQ(SaveFileNames::autoSaveFileName(capture, true, "webp"), "Screenshot-2026-01-01-090304-edited.webp");
    // Without a source file the Save As name is stamped with the time passed in, not with a
    // capture's own time.
    EXPECT_EQ(SaveFileNames::saveAsFileName("png", QDateTime(QDate(2026, 12, 16), QTime(23, 59, 58))),
              "Screenshot-2026-12-16-235958.png");
}

TEST(SaveFileNames, stampKeepsWesternDigitsAndTheGregorianCalendarInOtherLocales)
{
    // One locale with digits of its own and one whose customary calendar counts the years
    // differently; either would change the names if the stamp followed the default locale.
    for (const char *locale : {"ar_EG", "th_TH"}) {
        SCOPED_TRACE(locale);
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // setDefault(). The checks in between are EXPECTs, which carry on after a failure, so the
        // line that puts the default back is still reached.
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(SaveFileNames::stamp(QDateTime(QDate(2026, 3, 9), QTime(17, 5, 6))), "2026-03-09-170506");
        EXPECT_EQ(SaveFileNames::autoSaveFileName(takenAt(nineOhThree), true, "png"),
                  "Screenshot-2026-01-01-090304-edited.png");
        QLocale::setDefault(previous);
    }
}

// A writable extension is kept in lower case and any other, or none, becomes png. The edited mark
// is added unless the base name already ends in it, so one in the middle doesn't count, and a
// leading dot belongs to the name rather than starting an extension.
TEST(SaveFileNames, saveAsNameOfAnOpenedFile)
{
    const struct {
        const char *source;
        const char *proposed;
    } cases[] = {
        {"/photos/Photo.JPEG", "Photo-edited.jpeg"},
        {"/d/diagram-edited.png", "diagram-edited.png"},
        {"/scans/scan.tiff", "scan-edited.png"},
        {"/notes", "notes-edited.png"},
        {"/a/a-edited-b.png", "a-edited-b-edited.png"},
        {"/w/shot.WebP", "shot-edited.webp"},
        {"/h/.hidden", ".hidden-edited.png"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(SaveFileNames::saveAsFileName(QUrl::fromLocalFile(QString::fromUtf8(row.source))),
                  QString::fromUtf8(row.proposed));
    }
}

TEST(SaveFileNames, aCaptureNeverTakesANameAnotherFileHolds)
{
    // The existence check reads this set by reference, so a path added between two claims counts
    // as a file written meanwhile.
    QSet<QString> onDisk{"/f/Screenshot-2026-01-01-090304.png", "/f/Screenshot-2026-01-01-090304-2-edited.png"};
    SaveFileNames names([&onDisk](const QString &path) { return onDisk.contains(path); });
    // The two captures share their time but not their identity. Claims are kept for each capture,
    // which is why the second can't reuse the number of the first.
    const CapturedImage first = takenAt(nineOhThree);
    const CapturedImage second = takenAt(nineOhThree);

    // "-2" is half taken (its edited copy exists), so the first capture moves on to "-3" for both of its files.
    EXPECT_EQ(names.claimAutoSaveName(first, false, "/f", "png"), "Screenshot-2026-01-01-090304-3.png");
    onDisk << "/f/Screenshot-2026-01-01-090304-3.png";
    // Its own files stay its own: the edited copy is written over again, under the same number.
    EXPECT_EQ(names.claimAutoSaveName(first, true, "/f", "png"), "Screenshot-2026-01-01-090304-3-edited.png");
    onDisk << "/f/Screenshot-2026-01-01-090304-3-edited.png";
    EXPECT_EQ(names.claimAutoSaveName(first, true, "/f", "png"), "Screenshot-2026-01-01-090304-3-edited.png");
    // Another capture of the same second gets the next free number.
    EXPECT_EQ(names.claimAutoSaveName(second, false, "/f", "png"), "Screenshot-2026-01-01-090304-4.png");
    // An empty folder needs no number.
    EXPECT_EQ(names.claimAutoSaveName(second, false, "/g", "jpg"), "Screenshot-2026-01-01-090304.jpg");
}

// Rows are 0 for PNG, 1 for JPEG, 2 for lossless WebP and 3 for lossy WebP. A .webp name doesn't
// say which of its two rows is meant and starts on the lossless one; an unknown or absent
// extension starts on PNG.
TEST(SavePanelFormats, initialRowFollowsTheProposedName)
{
    const struct {
        const char *name;
        int row;
    } cases[] = {
        {"a.png", 0}, {"a.jpg", 1}, {"a.JPEG", 1}, {"a.webp", 2}, {"a.tiff", 0}, {"noext", 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SavePanelFormats::initialRow(QString::fromLatin1(row.name)), row.row);
    }
}

TEST(SavePanelFormats, choosingAFormatRewritesTheExtension)
{
    EXPECT_EQ(SavePanelFormats::renamed("Screenshot-1.png", 1), "Screenshot-1.jpg");
    EXPECT_EQ(SavePanelFormats::renamed("Screenshot-1.png", 3), "Screenshot-1.webp");
    EXPECT_EQ(SavePanelFormats::renamed("name", 2), "name.webp");
    // Only the last suffix is exchanged, so the dot inside the version number survives.
    EXPECT_EQ(SavePanelFormats::renamed("v1.2.png", 0), "v1.2.png");
}

// An extension that can be written wins over the chosen row, as .JPEG does over row 0. Any other
// is kept as part of the name and the row's extension is added after it. A dot in a folder's name
// is no extension, and row -1, no choice, falls back to png.
TEST(SavePanelFormats, aNameWithoutAWritableExtensionGetsTheChosenOne)
{
    EXPECT_EQ(SavePanelFormats::withWritableExtension("/d/shot", 1), "/d/shot.jpg");
    EXPECT_EQ(SavePanelFormats::withWritableExtension("/d/shot.txt", 3), "/d/shot.txt.webp");
    EXPECT_EQ(SavePanelFormats::withWritableExtension("/d/shot.JPEG", 0), "/d/shot.JPEG");
    EXPECT_EQ(SavePanelFormats::withWritableExtension("/d.x/shot", -1), "/d.x/shot.png");
}

// The function singles out row 3: JPEG's row and the missing row -1 answer true like the others.
// Reading a filter back into its row works with or without the pattern in brackets.
TEST(SavePanelFormats, onlyTheLossyWebPRowIsLossy)
{
    EXPECT_TRUE(SavePanelFormats::isLossless(0));
    EXPECT_TRUE(SavePanelFormats::isLossless(1));
    EXPECT_TRUE(SavePanelFormats::isLossless(2));
    EXPECT_FALSE(SavePanelFormats::isLossless(3));
    EXPECT_TRUE(SavePanelFormats::isLossless(-1));
    EXPECT_EQ(SavePanelFormats::rowOfFilter("WebP (Lossy) (*.webp)"), 3);
    EXPECT_EQ(SavePanelFormats::rowOfFilter("WebP (Lossless)"), 2);
}

// The figures follow from a bar of 310 by 32, a gap of 12 to the selection and a margin of 8 to
// the view's sides. In the first row the centre is 500, so x is 500 - 155 = 345, and y is 700 + 12
// = 712. In the second, 770 + 12 + 32 passes 800, so the bar goes above, at 200 - 12 - 32 = 156.
// In the narrow view the right limit would be -2, and the left margin wins.
TEST(CropApplyBar, barOriginKeepsTheBarBesideTheSelectionAndInsideTheView)
{
    const struct {
        const char *name;
        QRectF rect;
        QSizeF view;
        QPointF origin;
    } cases[] = {
        {"room below", QRectF(300, 200, 400, 500), QSizeF(1000, 800), QPointF(345, 712)},
        {"no room below", QRectF(300, 200, 400, 570), QSizeF(1000, 800), QPointF(345, 156)},
        {"whole view: inside the bottom", QRectF(0, 0, 1000, 800), QSizeF(1000, 800), QPointF(345, 756)},
        {"left edge", QRectF(0, 100, 100, 100), QSizeF(1000, 800), QPointF(8, 212)},
        {"right edge", QRectF(900, 100, 100, 100), QSizeF(1000, 800), QPointF(682, 212)},
        {"narrow view", QRectF(100, 100, 100, 100), QSizeF(300, 800), QPointF(8, 212)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CropApplyBar::barOrigin(row.rect, row.view), row.origin);
    }
    // Sizes are cut to whole pixels, not rounded: 1279.6 reads 1279.
    EXPECT_EQ(CropApplyBar::sizeText(QSizeF(1279.6, 719.9)), QStringLiteral("1279 × 719"));
}

// Each target is the nearest step strictly beyond the current zoom, so 37, which lies between two
// steps, goes to 25 or 50. Past either end there is no target, yet a zoom outside the steps can
// still come back: 10 goes in to 25 and 1000 out to 800.
TEST(StatusRail, zoomStepsScaleTextAndPointerValues)
{
    const struct {
        int percent;
        std::optional<int> out;
        std::optional<int> in;
    } cases[] = {
        {100, 75, 150}, {37, 25, 50}, {25, std::nullopt, 50}, {10, std::nullopt, 25}, {800, 400, std::nullopt},
        {1000, 800, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.percent);
        EXPECT_EQ(StatusRail::zoomOutTarget(row.percent), row.out);
        EXPECT_EQ(StatusRail::zoomInTarget(row.percent), row.in);
    }
    EXPECT_EQ(StatusRail::scaleText(2), QStringLiteral("2×"));
    EXPECT_EQ(StatusRail::scaleText(1.5), QStringLiteral("1.5×"));
    EXPECT_EQ(StatusRail::scaleText(1), QString());
    EXPECT_EQ(StatusRail::axisText(10), QStringLiteral("10"));
    EXPECT_EQ(StatusRail::axisText(std::nullopt), QStringLiteral("—"));
}

// The value may arrive with its quotes and a trailing newline. Only minimize and none have actions
// of their own here; an empty value and the ones not carried out fall back to toggling the
// maximized state.
TEST(TitlebarDoubleClick, desktopValues)
{
    using Action = vantle::platform::TitlebarDoubleClick::Action;
    const struct {
        const char *value;
        Action action;
    } cases[] = {
        {"'minimize'\n", Action::Minimize},       {"'none'", Action::None},
        {"'toggle-maximize'", Action::ToggleMaximize}, {"'lower'", Action::ToggleMaximize},
        {"", Action::ToggleMaximize},             {"'menu'", Action::ToggleMaximize},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(vantle::platform::TitlebarDoubleClick::fromValue(QString::fromLatin1(row.value)), row.action);
    }
}
