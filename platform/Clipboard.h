// Writes pictures to the desktop's clipboard as ready-made bytes: "image/png" and "image/bmp" (the form Linux
// image programs read where others offer TIFF). Both are encoded off the GUI thread; a clipboard given only a
// QImage would encode at paste time on the GUI thread, over a second for a 5K PNG. Also writes plain text, and
// reads what another program offers: its formats, its plain text and the bytes of one format.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace vantle::platform {

class PendingClipboardForms;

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
    // Main thread. Offers the forms on the clipboard at once, before they are made, superseding every earlier
    // write: a reader asking for one waits until it is made, so from this call on a paste gives these forms.
    virtual void writePending(std::shared_ptr<PendingClipboardForms> forms) = 0;
    // Main thread. Empties the clipboard if it still offers these pending forms (their making failed), so that
    // it does not go on offering a picture it cannot give.
    virtual void withdraw(const std::shared_ptr<PendingClipboardForms> &forms) = 0;

    // Main thread. Puts the text on the clipboard as plain text, superseding an image write still being encoded.
    virtual void writeText(const QString &text) = 0;

    // Main thread. The MIME types on offer now; asks the owner for its list, never for the data.
    virtual QStringList formats() const = 0;
    // Main thread. The plain text on offer, none when the clipboard holds no text form.
    virtual std::optional<QString> plainText() const = 0;
    // Main thread. The bytes of one MIME type, empty when it is not offered. An owner that does not answer
    // gives nothing once the platform's wait runs out.
    virtual QByteArray data(const QString &type) const = 0;
    // Goes up by one or more with every change of the clipboard's contents, by this process or another, so a
    // caller can tell whether anything new was copied since it last looked.
    virtual quint64 changeCount() const = 0;

    // The picture's clipboard forms, PNG first; the BMP form is left out when it cannot be made, and nothing
    // comes back without PNG. Callable from any thread.
    static std::optional<Forms> imageForms(const QImage &image);
    static std::optional<QByteArray> encode(const QImage &image, const char *format);
};

}
