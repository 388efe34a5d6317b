// The test double of the clipboard: encodes the forms at once, as the real one does off the GUI thread, and
// keeps them for the test to read. Plain text is the form "text/plain;charset=utf-8" (or "text/plain"); a test
// puts another program's contents on it with writeForms.
#pragma once

#include "platform/Clipboard.h"

namespace vantle::platform {

class MemoryClipboard final : public Clipboard {
public:
    void writeImage(const QImage &image) override;
    void writeForms(const Forms &written) override;
    void writeText(const QString &text) override;
    QStringList formats() const override;
    std::optional<QString> plainText() const override;
    QByteArray data(const QString &type) const override;
    quint64 changeCount() const override { return changes; }
    // How often a reader asked for the bytes of a format (plain text included).
    int dataReads() const { return reads; }

    // The forms on the clipboard, in the order written; empty while nothing was written.
    Forms contents() const { return forms; }
    int writeCount() const { return writes; }

private:
    Forms forms;
    int writes = 0;
    quint64 changes = 0;
    mutable int reads = 0;
};

}
