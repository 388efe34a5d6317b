// The program as a whole: the real platform services, the application delegate on them, the tray icon with its
// menu, the one editor window and the one tray toast. Made once by main() after the application object.
#pragma once

#include "ShellCommandLine.h"

#include <QPointer>
#include <memory>

class QWidget;

class ScreenshotApp {
public:
    explicit ScreenshotApp(const ShellCommandLine &commandLine);
    ~ScreenshotApp();

    // Start-up on the first pass of the event loop.
    void start();
    // Shows the editor window on the next pass of the event loop (with a new capture fitted, by its canvas),
    // making it on first use, and brings it to the front.
    void showEditor();
    // Makes the editor window, hidden and ready to show; start() runs it once start-up is done.
    void prepareEditor();
    QWidget *editorWindow() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
