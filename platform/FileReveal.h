// Shows files in the desktop's file manager with them selected. The Linux form asks the file manager over the
// session bus (org.freedesktop.FileManager1.ShowItems) without waiting for it; where no file manager answers, it
// opens the first file's folder with xdg-open instead, started with a fixed argument list and no shell.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantle::platform {

class FileReveal {
public:
    virtual ~FileReveal() = default;
    // Absolute paths; the call returns at once, whatever the file manager does.
    virtual void reveal(const QStringList &paths) = 0;
};

class DesktopFileReveal final : public FileReveal {
public:
    void reveal(const QStringList &paths) override;

    // The file URLs ShowItems takes: relative and empty paths are left out.
    static QStringList itemUris(const QStringList &paths);
    // The fallback's arguments to xdg-open: the first absolute path's folder as a file URL, so that no path can
    // read as an option; nothing when there is no absolute path.
    static std::optional<QStringList> folderOpenArguments(const QStringList &paths);
};

}
