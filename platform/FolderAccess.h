// Folders the user chose, remembered across restarts: a bookmark is the folder path's bytes, valid while the
// folder exists, and access means the folder exists and can be written. Also the rule that a folder inside a
// Trash is no place to save into.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantle::platform {

class FolderAccess {
public:
    struct ResolvedBookmark {
        QString path;
        // The stored bytes are not the folder's clean absolute path, so fresh bookmark data should be stored.
        bool stale = false;
    };

    // Nothing for an empty or relative path.
    static std::optional<QByteArray> bookmarkData(const QString &folder);
    // The folder of the bookmark while it exists as a directory; nothing for data that names none.
    static std::optional<ResolvedBookmark> resolveBookmark(const QByteArray &data);
    // Whether files can be written into the folder now: it exists, is a directory and is writable.
    static bool startAccess(const QString &folder);

    static bool isDirectory(const QString &path);
    // Inside $XDG_DATA_HOME/Trash, or below a folder named ".Trash" or ".Trash-<uid>" (the per-volume trashes).
    static bool isInTrash(const QString &path);
};

}
