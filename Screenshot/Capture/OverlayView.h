// The content of the shared overlay window: the region selection or the window picker. The window turns
// Ctrl+Q into the view's cancel, so every overlay view can be cancelled the same way.
#pragma once

#include <QWidget>

class OverlayView : public QWidget {
public:
    using QWidget::QWidget;

    // Ends the overlay without a result, as Escape does but without a log line of its own.
    virtual void cancelOperation() = 0;
};
