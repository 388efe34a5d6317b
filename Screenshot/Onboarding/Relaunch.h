// Starting the application again after it quits, asked for by "Quit & Reopen" and the guide.
//
// For now relaunchApplication() starts nothing.
#pragma once

// Set when the next quit should start the application again; cleared when a quit is cancelled.
inline bool relaunchAfterQuit = false;

// When relaunchAfterQuit is set, starts the program again once this process has gone.
void relaunchApplication();
