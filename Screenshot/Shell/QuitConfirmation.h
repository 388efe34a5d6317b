// Settling the open editor's unsaved annotations before a quit: the reply runs exactly once, with true to go on
// quitting or false to stay, maybe before this returns.
//
// For now nothing is asked: the reply is true at once (the scene itself is still written into its record when
// the application terminates).
#pragma once

#include <functional>

class QObject;

void confirmUnsavedOnQuit(QObject *editor, std::function<void(bool)> reply);
