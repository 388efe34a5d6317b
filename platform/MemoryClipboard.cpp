// A write that cannot make PNG leaves the contents as they were, as on the real clipboard.
#include "platform/MemoryClipboard.h"

namespace vantle::platform {

namespace {

const QString plainTextType = QStringLiteral("text/plain;charset=utf-8");

}

void MemoryClipboard::writeImage(const QImage &image)
{
    ++writes;
    if (auto made = imageForms(image)) {
        forms = std::move(*made);
        ++changes;
    }
}

void MemoryClipboard::writeForms(const Forms &written)
{
    ++writes;
    if (!written.isEmpty()) {
        forms = written;
        ++changes;
    }
}

void MemoryClipboard::writeText(const QString &text)
{
    writeForms({{plainTextType, text.toUtf8()}});
}

QStringList MemoryClipboard::formats() const
{
    QStringList types;
    for (const auto &form : forms)
        types.append(form.first);
    return types;
}

std::optional<QString> MemoryClipboard::plainText() const
{
    for (const QString &type : {plainTextType, QStringLiteral("text/plain")}) {
        if (formats().contains(type))
            return QString::fromUtf8(data(type));
    }
    return std::nullopt;
}

QByteArray MemoryClipboard::data(const QString &type) const
{
    ++reads;
    for (const auto &[formType, bytes] : forms) {
        if (formType == type)
            return bytes;
    }
    return {};
}

}
