// The icons the program draws in-process (application icon, tray icon) are a resource of the static application
// library, whose initialiser nothing else names: this pulls it in. Safe to call any number of times.
#pragma once

#include <QString>

void loadAppResources();

// The tray icon in those resources: the tray shows it, and the welcome card's hint draws it to point at the tray.
QString trayIconPath();
