// RTF to plain text, for RTF on the clipboard (Qt reads no RTF). Keeps the characters and the line and tab
// breaks; drops formatting, tables of fonts, colours and styles, document information, pictures and every
// destination marked ignorable. Bounded, so a hostile or broken document gives some text or none.
#pragma once

#include <QByteArray>
#include <QString>

namespace RtfText {

// Groups nested deeper than this end the reading; what was read so far is kept.
constexpr int maxDepth = 256;
// The reading stops once the text has this many UTF-16 units.
constexpr qsizetype maxUnits = 1 << 20;

// The document's characters: \par and \line give LF, \tab a tab, \'hh a byte in the \ansicpg code page (1252
// when none is named), \uN a UTF-16 unit whose \ucN fallback characters are skipped. Empty for bytes that are no
// RTF ("{\rtf" first).
QString toPlainText(const QByteArray &rtf);

}
