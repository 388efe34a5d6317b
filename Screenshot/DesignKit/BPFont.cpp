// Kit sizes are pixels at a scale of 1; Qt sizes point sizes at 96 dots per inch, hence the factor 0.75.
#include "BPFont.h"

#include <QFontDatabase>

QFont BPFont::system(double size, QFont::Weight weight, bool monospaced)
{
    QFont font = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    font.setPointSizeF(size * 0.75);
    font.setWeight(weight);
    return font;
}
