// The rules for text pasted into the canvas: which clipboard contents count as text, how pasted text is cleaned,
// the caps on a text box filled by pasting (10,000 UTF-16 units, 500 lines), the cue texts, and the cascade that
// moves repeated pastes at one spot down and to the right. Pure functions over UTF-16 units, the engine's unit.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace vantle::platform {
class Clipboard;
}

namespace PasteText {

using Units = std::u16string;

constexpr qsizetype maxUnits = 10000;
constexpr qsizetype maxLines = 500;

// Copied files (a file manager's copy, or a URI list holding a file: URL) are never text. Otherwise true when
// plain text or RTF is offered. Reads the list of formats, and the URI list only when one is offered.
bool hasText(const vantle::platform::Clipboard &clipboard);
// The plain text on offer, else the RTF on offer reduced to its characters, else none; none for copied files.
std::optional<QString> read(const vantle::platform::Clipboard &clipboard);

// Tabs become four spaces, every line break (CR LF, CR, NEL, LS, PS) one LF; control characters, the byte order
// mark, noncharacters and unpaired surrogates go. With a limit, stops once that many units are out.
Units sanitize(QStringView text, qsizetype limit = -1);
// Trailing whitespace goes, and leading whitespace up to its last line break; none when nothing is left.
std::optional<QString> trim(const QString &text);

struct Cut {
    Units units;
    bool truncated = false;
    bool operator==(const Cut &) const = default;
};
// The units up to the unit cap or before the line that passes the line cap, never splitting a surrogate pair.
Cut truncate(const Units &units, qsizetype unitCap, qsizetype lineCap);

struct Prepared {
    QString text;
    bool truncated = false;
    bool operator==(const Prepared &) const = default;
};
// A new text box's text: sanitized, trimmed, capped and trimmed again after a cut; none when nothing is left.
// Reads no further into a long text than the caps need, so a huge paste costs little more than a short one.
std::optional<Prepared> prepare(QStringView text);
// What fits into the edited box when the pasted text replaces its selection [start, end): sanitized, not
// trimmed, cut to the room and lines the box has left.
Cut fit(QStringView pasted, const Units &box, qsizetype start, qsizetype end);

// The cue after a paste.
enum class Outcome { Pasted, Truncated, Full };
QString cueText(Outcome outcome);
Outcome outcomeOf(const Cut &cut);

// The last paste onto the canvas: the spot it aimed at (image pixels, before any offset), the clipboard's change
// count then, and the offsets it used.
struct Cascade {
    QPointF base;
    quint64 changeCount = 0;
    int step = 0;
    bool operator==(const Cascade &) const = default;
};
// The offsets the next paste at the spot takes: one more than the last one's when it aimed at exactly that spot
// and nothing new was copied since, else 0.
int nextStep(const std::optional<Cascade> &last, QPointF spot, quint64 changeCount);
// Image pixels between two pastes of a cascade, on each axis.
constexpr double cascadeOffset = 10;

}
