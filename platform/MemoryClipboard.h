// The test double of the clipboard: encodes the forms at once, as the real one does off the GUI thread, and
// keeps them for the test to read. Plain text is the form "text/plain;charset=utf-8" (or "text/plain"); a test
// puts another program's contents on it with writeForms. Pending forms are offered by their types at once and
// read as far as they are made: a reader here does not wait.
#pragma once

#include "platform/Clipboard.h"

namespace vantle::platform {

class MemoryClipboard final : public Clipboard {
public:
    void writeImage(const QImage &image) override;
    void writeForms(const Forms &written) override;
    void writePending(std::shared_ptr<PendingClipboardForms> forms) override;
    void withdraw(const std::shared_ptr<PendingClipboardForms> &forms) override;
    void writeText(const QString &text) override;
    QStringList formats() const override;
    std::optional<QString> plainText() const override;
    QByteArray data(const QString &type) const override;
    quint64 changeCount() const override { return changes; }
    // How often a reader asked for the bytes of a format (plain text included).
    int dataReads() const { return reads; }

    // The forms on the clipboard, in the order written (of pending forms, those made with bytes); empty while
    // nothing was written.
    Forms contents() const;
    // The pending forms on offer, none when the clipboard holds made ones.
    std::shared_ptr<PendingClipboardForms> pendingForms() const { return pending; }
    int writeCount() const { return writes; }

private:
    Forms forms;
    std::shared_ptr<PendingClipboardForms> pending;
    int writes = 0;
    quint64 changes = 0;
    mutable int reads = 0;
};

}
