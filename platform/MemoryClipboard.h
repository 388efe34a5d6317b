// The test double of the clipboard: encodes the forms at once, as the real one does off the GUI thread, and
// keeps them for the test to read.
#pragma once

#include "platform/Clipboard.h"

namespace vantle::platform {

class MemoryClipboard final : public Clipboard {
public:
    void writeImage(const QImage &image) override;
    void writeForms(const Forms &written) override;
    void writeText(const QString &text) override;
    std::optional<QString> plainText() const override;

    // The forms on the clipboard, in the order written; empty while nothing was written.
    Forms contents() const { return forms; }
    QByteArray data(const QString &type) const;
    int writeCount() const { return writes; }

private:
    Forms forms;
    int writes = 0;
};

}
