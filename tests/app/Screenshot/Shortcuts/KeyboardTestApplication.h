// The tests' application for tests that make key events. A key event registers the primary keyboard in Qt's
// device list, which must outlive the process-wide application: touching the list first makes it so.
#pragma once

#include "TestApplication.h"

#include <QInputDevice>

inline void ensureKeyboardApplication()
{
    QInputDevice::devices();
    ensureApplication();
}
