// Modifier glyphs come first in a hint, so each one turns into its name and a "+" before what follows.
#include "KeyHint.h"

QString KeyHint::glyphs(const QString &letter, bool textEditing, bool shifted)
{
    QString hint;
    if (textEditing)
        hint += QChar(0x2303);
    if (shifted)
        hint += QChar(0x21E7);
    return hint + letter;
}

QString KeyHint::words(const QString &glyphForm)
{
    QString shown;
    for (const QChar character : glyphForm) {
        switch (character.unicode()) {
        case 0x2303:
            shown += QStringLiteral("Super+");
            break;
        case 0x2318:
            shown += QStringLiteral("Ctrl+");
            break;
        case 0x2325:
            shown += QStringLiteral("Alt+");
            break;
        case 0x21E7:
            shown += QStringLiteral("Shift+");
            break;
        default:
            shown += character;
        }
    }
    return shown;
}
