// A stand-in for the canvas with a capture open: a widget the store holds as its active editor, counting the
// times it was asked to write its scene.
#pragma once

#include "AutosaveFlushable.h"

#include <QWidget>
#include <functional>

class FakeEditor : public QWidget, public AutosaveFlushable {
    Q_OBJECT
    Q_INTERFACES(AutosaveFlushable)

public:
    void flushAutosave() override
    {
        ++flushes;
        if (onFlush)
            onFlush();
    }

    int flushes = 0;
    std::function<void()> onFlush;
};
