// The built-in sample picture: its size at each pixel ratio, what it is marked as, a few of its pixels and its
// plainly made-up personal data.
#include "SampleImage.h"

#include "TestApplication.h"

#include <QRegularExpression>
#include <thread>
#include <gtest/gtest.h>

namespace {

// Drawn on a thread of its own: glyph caches are per thread, and a worker's go with it, while the main thread's
// would outlive the test process's static application object and count as leaks.
template <typename Make>
std::optional<CapturedImage> drawnOnWorker(Make make)
{
    std::optional<CapturedImage> image;
    std::thread worker([&] { image = make(); });
    worker.join();
    return image;
}

std::optional<CapturedImage> sampleAt(double width, double height, double scale)
{
    return drawnOnWorker([=] { return makeSampleImageAtScale(width, height, scale); });
}

// The pixel at a point of the 1180 × 640 layout.
QColor probe(const CapturedImage &image, double x, double y)
{
    return image.image().pixelColor(int(x * image.scale()), int(y * image.scale()));
}

void expectNear(QColor actual, QColor expected, const char *where)
{
    EXPECT_NEAR(actual.red(), expected.red(), 2) << where;
    EXPECT_NEAR(actual.green(), expected.green(), 2) << where;
    EXPECT_NEAR(actual.blue(), expected.blue(), 2) << where;
    EXPECT_EQ(actual.alpha(), 255) << where;
}

// The ISO 13616 check: the rearranged number, letters as 10…35, is 1 modulo 97 for a real account.
int ibanRemainder(QString iban)
{
    iban.remove(' ');
    const QString rearranged = iban.mid(4) + iban.left(4);
    int remainder = 0;
    for (const QChar c : rearranged) {
        const int value = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - 'A' + 10;
        remainder = (remainder * (value >= 10 ? 100 : 10) + value) % 97;
    }
    return remainder;
}

}

TEST(SampleImage, sizeFollowsThePixelRatio)
{
    ensureApplication();
    const struct {
        double scale;
        qint64 width;
        qint64 height;
    } cases[] = {{1, 1180, 640}, {2, 2360, 1280}, {1.5, 1770, 960}};
    for (const auto &each : cases) {
        const auto image = sampleAt(1180, 640, each.scale);
        ASSERT_TRUE(image) << each.scale;
        EXPECT_EQ(image->width(), each.width);
        EXPECT_EQ(image->height(), each.height);
        EXPECT_EQ(image->scale(), each.scale);
        EXPECT_GE(image->stride(), image->width() * 4);
        EXPECT_EQ(image->image().format(), QImage::Format_ARGB32_Premultiplied);
    }
    EXPECT_FALSE(makeSampleImageAtScale(0, 640, 2));
    EXPECT_FALSE(makeSampleImageAtScale(1180, -1, 1));
}

TEST(SampleImage, primaryScreenRatioAndSampleMarks)
{
    ensureApplication();
    // The offscreen screen has a ratio of 1.
    const auto image = drawnOnWorker([] { return makeSampleImage(1180, 640); });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1180);
    EXPECT_EQ(image->height(), 640);
    EXPECT_TRUE(image->isSample);
    EXPECT_FALSE(image->timings);
    EXPECT_FALSE(image->recoveryRecordID);
    EXPECT_FALSE(image->recoverySceneJSON);
    EXPECT_FALSE(image->sourceURL);
    EXPECT_FALSE(image->id.isNull());
    EXPECT_LE(std::abs(image->takenAt.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_NE(sampleAt(1180, 640, 1)->id, image->id);
}

TEST(SampleImage, windowTitleBarBarsAndBackdropAtEachScale)
{
    ensureApplication();
    for (const double scale : {1.0, 2.0}) {
        const auto image = sampleAt(1180, 640, scale);
        ASSERT_TRUE(image);
        expectNear(probe(*image, 300, 100), QColor::fromRgbF(0.96f, 0.96f, 0.97f), "title bar");
        expectNear(probe(*image, 1050, 545), Qt::white, "window body");
        // The last bar, US, stands 157 points high from the base line at y 396.
        expectNear(probe(*image, 568, 350), QColor::fromRgbF(0.13f, 0.55f, 0.42f), "highlighted bar");
        expectNear(probe(*image, 360, 380), QColor::fromRgbF(0.83f, 0.86f, 0.88f), "plain bar");
        const QColor backdrop = probe(*image, 20, 620);
        EXPECT_EQ(backdrop.alpha(), 255);
        EXPECT_LT(backdrop.red(), backdrop.blue()) << "the blue-green backdrop";
        EXPECT_LT(backdrop.lightness(), 128);
        // The shadow lies towards the top edge: darker just above the window than just below it.
        EXPECT_LT(probe(*image, 590, 66).lightness(), probe(*image, 590, 574).lightness());
    }
}

TEST(SampleImage, personalDataIsPlainlyMadeUp)
{
    EXPECT_NE(ibanRemainder(QString::fromLatin1(SampleData::accountNumber)), 1);
    EXPECT_TRUE(QString::fromLatin1(SampleData::accountNumber)
                    .contains(QRegularExpression(QStringLiteral("^[A-Z]{2}\\d{2}( [0-9A-Z]{1,4})+$"))));
    EXPECT_TRUE(QString::fromLatin1(SampleData::emailAddress).endsWith(QStringLiteral("@example.com")));
    EXPECT_TRUE(QString::fromLatin1(SampleData::telephoneNumber).startsWith(QStringLiteral("+44 7700 900")));
}
