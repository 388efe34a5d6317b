// Where the program's data files are: beside the program first (<program folder>/../share/<application id>/, so
// a build runs without being installed and an installed copy finds its own files), then the XDG data folders.
#pragma once

#include <QString>

namespace DataFiles {

// The application id's folder below share/ and below each XDG data folder.
QString folderName();
// The full path of a data file, or an empty string when no folder holds it.
QString locate(const QString &relativePath);

}
