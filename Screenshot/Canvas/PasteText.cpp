// The cleaning walks the text once, unit by unit with one unit of look-ahead, so the full clean, the bounded
// clean of a paste into a box and the early-stopping preparation of a new box share one set of rules.
#include "PasteText.h"

#include "RtfText.h"

#include "platform/Clipboard.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace PasteText {

namespace {

constexpr char16_t lineFeed = 10;

const QString uriListType = QStringLiteral("text/uri-list");
const QString copiedFilesType = QStringLiteral("x-special/gnome-copied-files");
const QStringList rtfTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                              QStringLiteral("text/richtext")};

// Noncharacters (U+FDD0–U+FDEF and the last two code points of every plane) are for a program's own use and
// never text to show; a hostile RTF \u makes them easily.
bool isNoncharacter(char32_t codePoint)
{
    return (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) || (codePoint & 0xFFFE) == 0xFFFE;
}

bool isSpace(char16_t unit)
{
    return QChar(unit).isSpace();
}

bool isLineBreak(char16_t unit)
{
    return unit == 10 || unit == 11 || unit == 12 || unit == 13 || unit == 0x85 || unit == 0x2028
        || unit == 0x2029;
}

// Cleans the text unit by unit; `output` takes each output unit and answers false to stop the walk.
template <typename Output>
void clean(QStringView text, Output output)
{
    const qsizetype count = text.size();
    for (qsizetype index = 0; index < count; ++index) {
        const char16_t unit = text[index].unicode();
        if (unit == 9) {
            for (int space = 0; space < 4; ++space) {
                if (!output(u' '))
                    return;
            }
            continue;
        }
        if (unit == 13) {
            if (index + 1 < count && text[index + 1].unicode() == lineFeed)
                ++index;
            if (!output(lineFeed))
                return;
            continue;
        }
        if (unit == lineFeed || unit == 0x85 || unit == 0x2028 || unit == 0x2029) {
            if (!output(lineFeed))
                return;
            continue;
        }
        if (unit < 32 || (unit >= 0x7F && unit <= 0x9F) || unit == 0xFEFF || QChar::isLowSurrogate(unit)
            || isNoncharacter(unit))
            continue;
        if (QChar::isHighSurrogate(unit)) {
            if (index + 1 >= count || !QChar::isLowSurrogate(text[index + 1].unicode()))
                continue;
            if (isNoncharacter(QChar::surrogateToUcs4(unit, text[index + 1].unicode()))) {
                ++index;
                continue;
            }
            if (!output(unit))
                return;
            ++index;
            if (!output(text[index].unicode()))
                return;
            continue;
        }
        if (!output(unit))
            return;
    }
}

QString toString(const Units &units)
{
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

// The file: URLs of a URI list, and the list's other entries.
struct UriList {
    bool hasFile = false;
    QStringList links;
};

UriList readUriList(const vantle::platform::Clipboard &clipboard)
{
    UriList list;
    const QList<QByteArray> lines = clipboard.data(uriListType).split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (url.isLocalFile() || url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0)
            list.hasFile = true;
        else
            list.links.append(QString::fromUtf8(line));
    }
    return list;
}

bool isPlainTextType(const QString &type)
{
    return type == QStringLiteral("text/plain") || type.startsWith(QStringLiteral("text/plain;"));
}

}

bool hasText(const vantle::platform::Clipboard &clipboard)
{
    const QStringList formats = clipboard.formats();
    if (formats.contains(copiedFilesType))
        return false;
    if (formats.contains(uriListType)) {
        const UriList list = readUriList(clipboard);
        if (list.hasFile)
            return false;
        if (!list.links.isEmpty())
            return true;
    }
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString &type) { return isPlainTextType(type) || rtfTypes.contains(type); });
}

std::optional<QString> read(const vantle::platform::Clipboard &clipboard)
{
    const QStringList formats = clipboard.formats();
    if (formats.contains(copiedFilesType))
        return std::nullopt;
    UriList list;
    if (formats.contains(uriListType)) {
        list = readUriList(clipboard);
        if (list.hasFile)
            return std::nullopt;
    }
    if (std::optional<QString> plain = clipboard.plainText())
        return plain;
    for (const QString &type : rtfTypes) {
        if (!formats.contains(type))
            continue;
        const QString text = RtfText::toPlainText(clipboard.data(type));
        if (!text.isEmpty())
            return text;
    }
    if (!list.links.isEmpty())
        return list.links.join(QChar(lineFeed));
    return std::nullopt;
}

Units sanitize(QStringView text, qsizetype limit)
{
    Units units;
    if (limit == 0)
        return units;
    clean(text, [&](char16_t unit) {
        units.push_back(unit);
        return limit < 0 || qsizetype(units.size()) < limit;
    });
    return units;
}

std::optional<QString> trim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isSpace(text[end - 1].unicode()))
        --end;
    if (end == 0)
        return std::nullopt;
    qsizetype firstText = 0;
    while (isSpace(text[firstText].unicode()))
        ++firstText;
    qsizetype start = 0;
    for (qsizetype index = 0; index < firstText; ++index) {
        if (isLineBreak(text[index].unicode()))
            start = index + 1;
    }
    return text.mid(start, end - start);
}

Cut truncate(const Units &units, qsizetype unitCap, qsizetype lineCap)
{
    const qsizetype count = qsizetype(units.size());
    const qsizetype limit = std::clamp<qsizetype>(unitCap, 0, count);
    qsizetype cut = limit;
    qsizetype lines = 1;
    for (qsizetype index = 0; index < limit; ++index) {
        if (units[size_t(index)] == lineFeed && ++lines > lineCap) {
            cut = index;
            break;
        }
    }
    if (cut > 0 && QChar::isHighSurrogate(units[size_t(cut - 1)]))
        --cut;
    return Cut{units.substr(0, size_t(cut)), cut < count};
}

std::optional<Prepared> prepare(QStringView text)
{
    // Leading whitespace up to its last line break never survives the trim, so it is dropped as it comes; once
    // more than the unit cap is kept, only whether any further text follows matters.
    Units kept;
    bool seenText = false;
    bool moreText = false;
    clean(text, [&](char16_t unit) {
        const bool space = isSpace(unit);
        if (!seenText) {
            if (unit == lineFeed) {
                kept.clear();
                return true;
            }
            if (space) {
                if (qsizetype(kept.size()) <= maxUnits)
                    kept.push_back(unit);
                return true;
            }
            seenText = true;
        }
        if (qsizetype(kept.size()) > maxUnits) {
            moreText = !space;
            return !moreText;
        }
        kept.push_back(unit);
        return true;
    });
    if (!moreText) {
        while (!kept.empty() && isSpace(kept.back()))
            kept.pop_back();
        if (kept.empty())
            return std::nullopt;
    }
    const Cut cut = truncate(kept, maxUnits, maxLines);
    if (!cut.truncated && !moreText)
        return Prepared{toString(kept), false};
    const std::optional<QString> trimmed = trim(toString(cut.units));
    if (!trimmed)
        return std::nullopt;
    return Prepared{*trimmed, true};
}

Cut fit(QStringView pasted, const Units &box, qsizetype start, qsizetype end)
{
    const qsizetype count = qsizetype(box.size());
    start = std::clamp<qsizetype>(start, 0, count);
    end = std::clamp<qsizetype>(end, start, count);
    const qsizetype room = std::max<qsizetype>(0, maxUnits - (count - (end - start)));
    const auto breaks = std::count(box.begin(), box.begin() + start, lineFeed)
        + std::count(box.begin() + end, box.end(), lineFeed);
    const qsizetype lines = std::max<qsizetype>(1, maxLines - qsizetype(breaks));
    return truncate(sanitize(pasted, room + 1), room, lines);
}

QString cueText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Truncated:
        return QStringLiteral("Pasted first 10,000 characters");
    case Outcome::Full:
        return QStringLiteral("Text box is full");
    case Outcome::Pasted:
        break;
    }
    return QStringLiteral("Pasted");
}

Outcome outcomeOf(const Cut &cut)
{
    if (!cut.truncated)
        return Outcome::Pasted;
    return cut.units.empty() ? Outcome::Full : Outcome::Truncated;
}

int nextStep(const std::optional<Cascade> &last, QPointF spot, quint64 changeCount)
{
    if (last && last->base.x() == spot.x() && last->base.y() == spot.y() && last->changeCount == changeCount)
        return last->step + 1;
    return 0;
}

}
