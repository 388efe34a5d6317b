// Fonts of the design kit, sized in device-independent pixels as the kit's measures are.
#pragma once

#include <QFont>

class BPFont {
public:
    // The desktop's general font (or its fixed-width font when monospaced) at the size and weight given.
    static QFont system(double size, QFont::Weight weight = QFont::Normal, bool monospaced = false);
};
