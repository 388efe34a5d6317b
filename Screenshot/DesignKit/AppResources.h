// The icons the program draws in-process (application icon, tray icon) are a resource of the static application
// library, whose initialiser nothing else names: this pulls it in. Safe to call any number of times.
#pragma once

void loadAppResources();
