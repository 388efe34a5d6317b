// The decoder's buffer becomes the QImage's own storage: the cleanup function releases it with the last copy.
#include "EngineImage.h"

#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleImageUtilities.h"

void EngineBufferRelease::operator()(void *buffer) const
{
    vantle_free(buffer);
}

namespace {

// The engine's buffer becomes the image's own storage; anything that is not a whole image is released.
QImage adoptPixels(uint8_t *pixels, int32_t width, int32_t height, int32_t stride)
{
    if (pixels == nullptr)
        return {};
    if (width <= 0 || height <= 0 || stride < width * qint64(4)) {
        vantle_free(pixels);
        return {};
    }
    return QImage(pixels, width, height, stride, QImage::Format_ARGB32_Premultiplied,
                  [](void *buffer) { vantle_free(buffer); }, pixels);
}

// A budgeted decode's answer: its pixels adopted, or the size declared by a picture too large.
BudgetedImage budgetedResult(uint8_t *pixels, int32_t width, int32_t height, int32_t stride, int32_t result)
{
    BudgetedImage decoded;
    if (result == VantleDecodeTooLarge) {
        decoded.tooLarge = true;
        decoded.declared = QSize(width, height);
        return decoded;
    }
    decoded.image = adoptPixels(pixels, width, height, stride);
    return decoded;
}

}

QImage decodeImageFile(const QByteArray &path, std::optional<qint64> maxPixelBytes)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint8_t *pixels = maxPixelBytes
        ? vantle_image_decode_file_within(path.constData(), *maxPixelBytes, &width, &height, &stride)
        : vantle_image_decode_file(path.constData(), &width, &height, &stride);
    return adoptPixels(pixels, width, height, stride);
}

BudgetedImage decodeImageFileBudgeted(const QByteArray &path, qint64 maxPixels, int side)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t result = VantleDecodeUnreadable;
    uint8_t *pixels
        = vantle_image_decode_file_budgeted(path.constData(), maxPixels, side, &width, &height, &stride, &result);
    return budgetedResult(pixels, width, height, stride, result);
}

BudgetedImage decodeImageBytesBudgeted(const QByteArray &bytes, qint64 maxPixels)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t result = VantleDecodeUnreadable;
    uint8_t *pixels = vantle_image_decode_bytes_budgeted(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                         size_t(bytes.size()), maxPixels, &width, &height, &stride,
                                                         &result);
    return budgetedResult(pixels, width, height, stride, result);
}
