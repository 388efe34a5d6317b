// A write that cannot make PNG leaves the contents as they were, as on the real clipboard.
#include "platform/MemoryClipboard.h"

namespace vantle::platform {

void MemoryClipboard::writeImage(const QImage &image)
{
    ++writes;
    if (auto made = imageForms(image))
        forms = std::move(*made);
}

void MemoryClipboard::writeForms(const Forms &written)
{
    ++writes;
    if (!written.isEmpty())
        forms = written;
}

QByteArray MemoryClipboard::data(const QString &type) const
{
    for (const auto &[formType, bytes] : forms) {
        if (formType == type)
            return bytes;
    }
    return {};
}

}
