// Writes pictures to the desktop's clipboard as ready-made bytes: "image/png" and "image/bmp" (the form Linux
// image programs read where others offer TIFF). Both are encoded off the GUI thread; a clipboard given only a
// QImage would encode at paste time on the GUI thread, over a second for a 5K PNG.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace vantle::platform {

class Clipboard {
public:
    using Forms = QList<std::pair<QString, QByteArray>>;

    virtual ~Clipboard() = default;
    // Main thread. The clipboard changes once the forms are ready, and stays as it was when no PNG can be made;
    // a later write supersedes an earlier one still being encoded.
    virtual void writeImage(const QImage &image) = 0;
    // Main thread. Puts forms made elsewhere (PNG first) on the clipboard at once, superseding an image write
    // still being encoded.
    virtual void writeForms(const Forms &forms) = 0;
    // Main thread. Puts the text on the clipboard as plain text, superseding an image write still being encoded.
    virtual void writeText(const QString &text) = 0;
    // Main thread. The plain text on offer, none when the clipboard holds no text form.
    virtual std::optional<QString> plainText() const = 0;

    // The picture's clipboard forms, PNG first; the BMP form is left out when it cannot be made, and nothing
    // comes back without PNG. Callable from any thread.
    static std::optional<Forms> imageForms(const QImage &image);
    static std::optional<QByteArray> encode(const QImage &image, const char *format);
};

}
