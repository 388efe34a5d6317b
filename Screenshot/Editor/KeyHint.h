// The key hints and help texts of the editor's controls. Hints are composed in the compact form of key glyphs
// ("⌃C", "⇧C", "⌘K") and shown in the desktop's wording ("Super+C", "Shift+C", "Ctrl+K"): the canvas's
// Control letters are the Super key here, and Command is Ctrl.
#pragma once

#include <QString>

class KeyHint {
public:
    // The hint of a canvas letter command: the letter, with Shift for its reverse, and with the Control sign in
    // front while a text box is being edited (the canvas then takes letters only with it), in glyph form.
    static QString glyphs(const QString &letter, bool textEditing, bool shifted = false);
    // Glyph form into the desktop's words: ⌃ Super, ⌘ Ctrl, ⌥ Alt, ⇧ Shift, each followed by "+".
    static QString words(const QString &glyphForm);
    // Both at once: the shown hint of a letter command.
    static QString of(const QString &letter, bool textEditing, bool shifted = false)
    {
        return words(glyphs(letter, textEditing, shifted));
    }
    // The help text's note of a letter that steps both ways: "C next, Shift+C previous".
    static QString nextAndPrevious(const QString &letter, bool textEditing)
    {
        return of(letter, textEditing) + QStringLiteral(" next, ") + of(letter, textEditing, true) +
               QStringLiteral(" previous");
    }
};
