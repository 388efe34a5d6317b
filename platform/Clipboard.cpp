// Encoding through Qt's image writers, which are safe on any thread for images nobody else writes to.
#include "platform/Clipboard.h"

#include <QBuffer>
#include <QImageWriter>

namespace vantle::platform {

std::optional<QByteArray> Clipboard::encode(const QImage &image, const char *format)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<Clipboard::Forms> Clipboard::imageForms(const QImage &image)
{
    const auto png = encode(image, "png");
    if (!png)
        return std::nullopt;
    Forms forms{{QStringLiteral("image/png"), *png}};
    if (const auto bmp = encode(image, "bmp"))
        forms.append({QStringLiteral("image/bmp"), *bmp});
    return forms;
}

}
