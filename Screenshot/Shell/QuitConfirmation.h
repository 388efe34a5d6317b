// Settling the open editor's unsaved annotations before a quit: the reply runs exactly once, with true to go on
// quitting or false to stay, maybe before this returns. The editor is the record store's active editor; one
// that is no canvas has nothing to settle.
#pragma once

#include <functional>

class QObject;

void confirmUnsavedOnQuit(QObject *editor, std::function<void(bool)> reply);
// Whether the editor holds annotations that are in no saved image: what a quit without questions leaves for the
// next start to offer back.
bool hasUnsavedWork(QObject *editor);
