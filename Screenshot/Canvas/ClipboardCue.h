// The small pill that confirms a clipboard action on the canvas ("Copied", "Cut", "Pasted", ...) just above the
// place it concerns: it fades in over 0.1 s, stays, and 0.9 s after it appeared fades out over 0.3 s and goes.
// One at a time: a new cue removes the one still shown at once.
#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <memory>

class QWidget;

class ClipboardCue : public QObject {
    Q_OBJECT

public:
    // Fade-in, the time from the call to the fade-out, and the fade-out.
    static constexpr int fadeInMs = 100;
    static constexpr int holdMs = 900;
    static constexpr int fadeOutMs = 300;
    // Space between the pill and the place it points at, and between the pill and the host's edges.
    static constexpr double gap = 4;

    // The cue draws into the host, a child widget of it; the delay runs on the clock.
    ClipboardCue(QWidget *host, vantle::platform::Clock &clock);
    ~ClipboardCue() override;

    // Shows the text above the rectangle (host coordinates; a caret, a selection, or a point as an empty one).
    void show(const QString &text, const QRectF &near);
    // The pill shown now, none when no cue is up.
    QWidget *pill() const { return tag; }

    // Where a pill of that size goes for the rectangle: its left edge at the rectangle's, its bottom the gap
    // above it, kept the gap inside the bounds (the far edge wins when the bounds are too small).
    static QPointF placement(const QRectF &near, const QSizeF &pill, const QRectF &bounds);

private:
    void fadeOut(QPointer<QWidget> pill);

    QPointer<QWidget> host;
    vantle::platform::Clock &clock;
    QPointer<QWidget> tag;
    std::unique_ptr<vantle::platform::Clock::Timer> fadeOutTimer;
};
