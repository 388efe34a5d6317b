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

namespace {

const QString plainTextType = QStringLiteral("text/plain;charset=utf-8");

}

void MemoryClipboard::writeText(const QString &text)
{
    writeForms({{plainTextType, text.toUtf8()}});
}

std::optional<QString> MemoryClipboard::plainText() const
{
    for (const QString &type : {plainTextType, QStringLiteral("text/plain")}) {
        for (const auto &form : forms) {
            if (form.first == type)
                return QString::fromUtf8(form.second);
        }
    }
    return std::nullopt;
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
