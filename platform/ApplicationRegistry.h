// Where the desktop knows installed copies of an application from: the programs its desktop entries start.
// Linux keeps no register of applications beyond those entries, so nothing here adds or removes one.
#pragma once

#include <QString>
#include <QStringList>

namespace vantle::platform {

class ApplicationRegistry {
public:
    virtual ~ApplicationRegistry() = default;
    // The programs of the entries named after the application id, in lookup order, as absolute paths; entries
    // that cannot be read or name no program are left out.
    virtual QStringList programsFor(const QString &applicationId) const = 0;
};

// The entries "applications/<id>.desktop" in $XDG_DATA_HOME, then in each $XDG_DATA_DIRS folder. The program is
// the entry's TryExec, else the first word of its Exec, looked up in PATH when it is a bare name.
class XdgApplicationRegistry final : public ApplicationRegistry {
public:
    QStringList programsFor(const QString &applicationId) const override;

    // The data folders in lookup order: $XDG_DATA_HOME (or its default), then $XDG_DATA_DIRS (or
    // /usr/local/share and /usr/share); relative entries are skipped.
    static QStringList dataFolders();
    // The program of one entry file; a null string when there is none.
    static QString programOfEntry(const QString &entryPath);
};

}
