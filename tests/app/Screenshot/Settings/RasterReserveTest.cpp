// Memory for large pictures made ready ahead of them: a reserve taken by a picture that fits it, cut to that
// picture's size, and refused to pictures too large or small; the memory of a large picture gone taken by the
// next large picture.
#include "RasterImage.h"
#include "RasterReserve.h"

#include "TestApplication.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int side = 1024; // 4 MiB at four bytes a pixel: a large picture

// Takes a picture of the size from the reserve once its memory is mapped in.
QImage takeWhenMapped(RasterReserve &reserve, int width, int height)
{
    QImage taken;
    if (!QTest::qWaitFor([&] { return !(taken = reserve.take(width, height)).isNull(); }, 5000))
        return {};
    return taken;
}

}

TEST(RasterReserve, aPictureThatFitsTakesTheReserveClearedAndCutToItsSize)
{
    ensureApplication();
    RasterReserve reserve;
    reserve.prepare(size_t(side) * side * 4);
    ASSERT_TRUE(reserve.isPrepared());

    // Too large, or small enough for the heap: refused, and the reserve stays for a picture that fits.
    EXPECT_TRUE(reserve.take(side, side + 1).isNull());
    EXPECT_TRUE(reserve.take(16, 16).isNull());
    EXPECT_TRUE(reserve.isPrepared());

    QImage picture = takeWhenMapped(reserve, side, side * 3 / 4);
    ASSERT_FALSE(picture.isNull()) << "the reserve was never mapped in";
    EXPECT_FALSE(reserve.isPrepared());
    EXPECT_EQ(picture.size(), QSize(side, side * 3 / 4));
    EXPECT_EQ(picture.bytesPerLine(), side * 4);
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(picture.pixel(side - 1, side * 3 / 4 - 1), 0u);
    picture.fill(Qt::red);
    EXPECT_EQ(picture.pixelColor(side - 1, side * 3 / 4 - 1), QColor(Qt::red));
    EXPECT_TRUE(reserve.take(side, side).isNull()) << "a reserve is taken once";
}

// A large picture gone leaves its memory for the next large picture, which finds it cleared; a small picture
// never takes it.
TEST(RasterReserve, memoryLeftUnusedGoesToTheNextLargePicture)
{
    ensureApplication();
    releaseKeptRasterMemory();
    RasterReserve reserve;
    reserve.prepare(size_t(side) * side * 4);
    const uchar *reserved = nullptr;
    {
        QImage probe = takeWhenMapped(reserve, side, side);
        ASSERT_FALSE(probe.isNull());
        reserved = probe.constBits();
        probe.fill(Qt::blue);
    }
    // The probe's memory is kept now: a small picture leaves it, a large one takes it, cleared.
    const QImage small = rasterImage(8, 8);
    EXPECT_NE(small.constBits(), reserved);
    QImage next = rasterImage(side / 2, side);
    EXPECT_EQ(next.constBits(), reserved);
    EXPECT_EQ(next.pixel(side / 2 - 1, side - 1), 0u) << "the kept memory was not cleared";
}
