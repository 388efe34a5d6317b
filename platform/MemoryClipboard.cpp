// A write that cannot make PNG leaves the contents as they were, as on the real clipboard.
#include "platform/MemoryClipboard.h"

#include "platform/PendingClipboardForms.h"

namespace vantle::platform {

namespace {

const QString plainTextType = QStringLiteral("text/plain;charset=utf-8");

}

void MemoryClipboard::writeImage(const QImage &image)
{
    // Each attempt counts as a write, but changes grows only when the contents are replaced, so a
    // failed encoding raises writeCount() and leaves changeCount() alone.
    ++writes;
    if (auto made = imageForms(image)) {
        forms = std::move(*made);
        pending.reset();
        ++changes;
    }
}

void MemoryClipboard::writeForms(const Forms &written)
{
    ++writes;
    if (!written.isEmpty()) {
        forms = written;
        pending.reset();
        ++changes;
    }
}

void MemoryClipboard::writePending(std::shared_ptr<PendingClipboardForms> offered)
{
    ++writes;
    // Made forms and a pending offer exclude each other: the readers look at pending first, and
    // the other writes reset it. A null offer thus leaves the clipboard empty.
    forms.clear();
    pending = std::move(offered);
    ++changes;
}

void MemoryClipboard::withdraw(const std::shared_ptr<PendingClipboardForms> &offered)
{
    // Compared by pointer, so withdrawing an offer that a later write has already replaced does
    // nothing and counts no change.
    if (!pending || pending != offered)
        return;
    pending.reset();
    ++changes;
}

Clipboard::Forms MemoryClipboard::contents() const
{
    if (!pending)
        return forms;
    Forms made;
    for (const QString &type : pending->types()) {
        // Types not made yet, or made without bytes, are left out: with three types on offer and
        // one made, the result has one form, although formats() lists three.
        if (const auto bytes = pending->made(type); bytes && !bytes->isEmpty())
            made.append({type, *bytes});
    }
    return made;
}

void MemoryClipboard::writeText(const QString &text)
{
    writeForms({{plainTextType, text.toUtf8()}});
}

QStringList MemoryClipboard::formats() const
{
    if (pending)
        return pending->types();
    QStringList types;
    for (const auto &form : forms)
        types.append(form.first);
    return types;
}

std::optional<QString> MemoryClipboard::plainText() const
{
    for (const QString &type : {plainTextType, QStringLiteral("text/plain")}) {
        // Looking at the formats counts no read; only data() does. Text that is offered but not
        // made yet gives an empty string, whereas nullopt means that neither text type is present.
        if (formats().contains(type))
            return QString::fromUtf8(data(type));
    }
    return std::nullopt;
}

QByteArray MemoryClipboard::data(const QString &type) const
{
    // Counted before the lookup, so asking for a type that is absent is a read too.
    ++reads;
    if (pending)
        return pending->made(type).value_or(QByteArray());
    for (const auto &[formType, bytes] : forms) {
        if (formType == type)
            return bytes;
    }
    return {};
}

}
