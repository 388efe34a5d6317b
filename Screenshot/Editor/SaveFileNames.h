// The names of the image files the editor writes: auto-saved captures and their edited copies, and the names the
// Save As panel proposes. The stamp is fixed Western digits in the local time whatever the user's locale, so
// names sort by time. Names for one capture are claimed once per folder and extension: a file of the same name
// that this capture did not write is never overwritten; the capture moves on to "-2", "-3", ….
#pragma once

#include "CapturedImage.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>

class SaveFileNames {
public:
    // Whether a file exists at the path; tests hand in their own.
    using ExistsCheck = std::function<bool(const QString &path)>;

    SaveFileNames();
    explicit SaveFileNames(ExistsCheck exists);

    // "yyyy-MM-dd-HHmmss" of the date in local time.
    static QString stamp(const QDateTime &date);
    // "Screenshot-" + the stamp of takenAt, "-edited" for the annotated copy, "." + the extension.
    static QString autoSaveFileName(const CapturedImage &capture, bool edited, const QString &ext);
    // "Screenshot-" + the stamp of the date + "." + the extension; never "-edited".
    static QString saveAsFileName(const QString &ext, const QDateTime &date);
    // The opened file's base with "-edited" added unless it already ends so, and its extension in lower case
    // when it is one we write, else "png".
    static QString saveAsFileName(const QUrl &source);
    // Whether we write files with this extension (compared in lower case).
    static bool isWritableExtension(const QString &ext);

    // The auto-save name for the capture in the folder: autoSaveFileName, or with "-2", "-3", … before "-edited"
    // when another file already holds that name. The choice is kept per capture, folder and extension, so the
    // capture's later writes (its "-edited" copy above all) go to the same names.
    QString claimAutoSaveName(const CapturedImage &capture, bool edited, const QString &folder, const QString &ext);

private:
    static QString numbered(const QString &base, int number, bool edited, const QString &ext);

    ExistsCheck exists;
    // Capture id, folder and extension → the number chosen (1 = no number).
    QHash<QString, int> claims;
};
