// The status toast's text: whole wherever the pill has its own width, and when the canvas is narrower than the
// text, the file name and the figures a result names stay whole while the start of the text gives way.
#include "StatusToast.h"

#include "TestApplication.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

// The texts here go through a real StatusToast sized to its own hint, which must return them
// unshortened from elidedText. The other tests build no toast: they call the static fittedText
// with font metrics and a width measured from sample strings. Because the same metrics set the
// width and judge the result, the expectations don't depend on which fixed font the desktop
// supplies.
const QString results[] = {
    QStringLiteral("captured 2010 \u00d7 1000 px"),
    QStringLiteral("Saved shot1.png"),
    QStringLiteral("Saved Screenshot 2026-12-17 at 19.55.02.png"),
    QStringLiteral("Auto-saved to Pictures/Screenshot 2026-12-17 at 19.55.02.png"),
    QStringLiteral("Already saved in Pictures as shot1.png"),
    QStringLiteral("Auto-save failed \u2014 check the folder in Settings"),
    QStringLiteral("Auto-save failed \u2014 no permission to write to the folder; check it in Settings"),
    QStringLiteral("Save failed \u2014 no permission to write to that folder"),
};

QFontMetricsF toastMetrics()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(12);
    return QFontMetricsF(font);
}

TEST(StatusToastTest, aToastAtItsOwnSizeShowsTheWholeText)
{
    ensureApplication();
    for (const QString &text : results) {
        SCOPED_TRACE(text.toStdString());
        StatusToast toast;
        toast.setText(text);
        toast.resize(toast.sizeHint());
        // The text gets the toast's width less 20 pixels, so the size hint has to cover the full
        // text plus that margin; a hint even slightly short would bring in an ellipsis.
        const int inside = toast.width() - 20;
        EXPECT_EQ(toast.elidedText(inside), text);
    }
}

TEST(StatusToastTest, aNarrowToastKeepsTheFileNameAndTheFiguresWhole)
{
    ensureApplication();
    const QFontMetricsF metrics = toastMetrics();
    // In each row, whole is the tail of text, so endsWith can hold. For the auto-save text the
    // folder part lies before that tail and may be cut.
    struct Case {
        QString text;
        QString whole;
    } cases[] = {
        {QStringLiteral("Auto-saved to Pictures/Screenshot 2026-12-17 at 19.55.02.png"),
         QStringLiteral("Screenshot 2026-12-17 at 19.55.02.png")},
        {QStringLiteral("captured 2010 \u00d7 1000 px"), QStringLiteral("2010 \u00d7 1000 px")},
        {QStringLiteral("Saved Screenshot 2026-12-17 at 19.55.02.png"),
         QStringLiteral("Screenshot 2026-12-17 at 19.55.02.png")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        // Room for the whole tail and a little of the start, not for all of the text.
        const qreal width = metrics.horizontalAdvance(row.whole) + metrics.horizontalAdvance(QStringLiteral("Au\u2026"));
        // This guards the set-up: if the full text fitted, nothing would need shortening and the
        // ellipsis check would fail for the wrong reason.
        ASSERT_LT(width, metrics.horizontalAdvance(row.text));
        const QString shown = StatusToast::fittedText(row.text, metrics, width);
        EXPECT_TRUE(shown.endsWith(row.whole)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u'\u2026')) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
    }
}

TEST(StatusToastTest, aTextWhoseNameCannotFitIsShortenedWithinTheWidth)
{
    ensureApplication();
    const QFontMetricsF metrics = toastMetrics();
    const QString text = QStringLiteral("Saved a-very-long-file-name-that-no-narrow-toast-can-hold.png");
    // The width holds 16 characters, while the file name alone has 55, so keeping the name whole
    // is impossible here.
    const qreal width = metrics.horizontalAdvance(QStringLiteral("a-very-long-file"));
    const QString shown = StatusToast::fittedText(text, metrics, width);
    EXPECT_TRUE(shown.contains(u'\u2026')) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
    // Even when the name itself is cut, its extension has to survive at the end.
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".png"))) << shown.toStdString();
}

}
