// A single pass over the bytes with a stack of group states. Bytes of the text (plain or \'hh) gather until
// something else comes, then decode together, so the double-byte code pages read right too.
#include "RtfText.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace RtfText {

namespace {

constexpr char16_t lineFeed = 10;
constexpr char16_t tab = 9;
constexpr qsizetype longestWord = 32;
constexpr qsizetype longestNumber = 10;

// Windows-1252 where it differs from Latin-1 (0x80–0x9F); the holes keep their C1 code.
constexpr std::array<char16_t, 32> windows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Destinations whose text is never part of the document's characters.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> skipped = {
        "fonttbl",  "colortbl", "stylesheet",  "info",     "pict",        "listtable",          "listoverridetable",
        "filetbl",  "revtbl",   "rsidtbl",     "themedata", "colorschememapping", "latentstyles", "datastore",
        "xmlnstbl", "generator", "object",     "objdata",  "header",      "footer",             "headerl",
        "headerr",  "headerf",  "footerl",     "footerr",  "footerf"};
    return skipped.contains(word);
}

// Named characters.
std::optional<char16_t> namedCharacter(const QByteArray &word)
{
    static const QList<std::pair<QByteArray, char16_t>> names = {
        {"par", lineFeed},     {"line", lineFeed},     {"sect", lineFeed},     {"row", lineFeed},
        {"page", lineFeed},    {"tab", tab},           {"cell", tab},          {"emdash", 0x2014},
        {"endash", 0x2013},    {"bullet", 0x2022},     {"lquote", 0x2018},     {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D},  {"emspace", 0x2003},    {"enspace", 0x2002},
        {"qmspace", 0x2005}};
    for (const auto &[name, unit] : names) {
        if (name == word)
            return unit;
    }
    return std::nullopt;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    explicit Reader(const QByteArray &rtf)
        : bytes(rtf)
    {
    }

    QString read()
    {
        qsizetype start = 0;
        while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[start])))
            ++start;
        if (!bytes.mid(start, 5).startsWith("{\\rtf"))
            return {};
        position = start;
        while (position < bytes.size() && text.size() < maxUnits && !stopped)
            step();
        flushBytes();
        if (text.size() > maxUnits)
            text.truncate(maxUnits);
        return text;
    }

private:
    struct Group {
        bool skip = false;
        int fallbackCount = 1;
    };

    void step()
    {
        const char c = bytes[position];
        if (c == '{') {
            ++position;
            skipCount = 0;
            if (groups.size() >= size_t(maxDepth)) {
                stopped = true;
                return;
            }
            groups.push_back(current());
        } else if (c == '}') {
            ++position;
            skipCount = 0;
            if (!groups.empty())
                groups.pop_back();
            if (groups.empty())
                stopped = true;
        } else if (c == '\\') {
            control();
        } else {
            ++position;
            if (c != '\r' && c != '\n')
                textByte(static_cast<unsigned char>(c));
        }
    }

    Group &current() { return groups.empty() ? outside : groups.back(); }

    void control()
    {
        if (position + 1 >= bytes.size()) {
            stopped = true;
            return;
        }
        const char next = bytes[position + 1];
        if (std::isalpha(static_cast<unsigned char>(next))) {
            controlWord();
            return;
        }
        position += 2;
        switch (next) {
        case '\'': {
            const int high = position < bytes.size() ? hexValue(bytes[position]) : -1;
            const int low = position + 1 < bytes.size() ? hexValue(bytes[position + 1]) : -1;
            if (high < 0 || low < 0) {
                stopped = true;
                return;
            }
            position += 2;
            textByte(static_cast<unsigned char>(high * 16 + low));
            return;
        }
        case '*':
            current().skip = true;
            return;
        case '\\':
        case '{':
        case '}':
            textByte(static_cast<unsigned char>(next));
            return;
        case '~':
            character(0x00A0);
            return;
        case '_':
            character(0x2011);
            return;
        case '\r':
        case '\n':
            character(lineFeed);
            return;
        default:
            // An optional hyphen, a formula or index mark: no character.
            if (skipCount > 0)
                --skipCount;
            return;
        }
    }

    void controlWord()
    {
        qsizetype end = position + 1;
        while (end < bytes.size() && end - position - 1 < longestWord
               && std::isalpha(static_cast<unsigned char>(bytes[end])))
            ++end;
        const QByteArray word = bytes.mid(position + 1, end - position - 1);
        qsizetype numberStart = end;
        if (end < bytes.size() && bytes[end] == '-')
            ++end;
        const qsizetype digitsStart = end;
        while (end < bytes.size() && end - digitsStart < longestNumber
               && std::isdigit(static_cast<unsigned char>(bytes[end])))
            ++end;
        const bool hasNumber = end > digitsStart;
        if (!hasNumber)
            end = numberStart;
        const long long number = hasNumber ? bytes.mid(numberStart, end - numberStart).toLongLong() : 0;
        if (end < bytes.size() && bytes[end] == ' ')
            ++end;
        position = end;
        if (word == "bin") {
            // Raw bytes of that length follow; they are data, never text.
            position += std::clamp<long long>(number, 0, bytes.size() - position);
            return;
        }
        if (skipCount > 0) {
            --skipCount;
            return;
        }
        runWord(word, hasNumber, number);
    }

    void runWord(const QByteArray &word, bool hasNumber, long long number)
    {
        if (isSkippedDestination(word)) {
            current().skip = true;
        } else if (word == "u" && hasNumber) {
            // A signed 16-bit value; anything outside names no unit, and its fallback is skipped all the same.
            if (number >= -32768 && number <= 65535)
                character(char16_t(number < 0 ? number + 65536 : number));
            skipCount = current().fallbackCount;
        } else if (word == "uc" && hasNumber) {
            current().fallbackCount = int(std::clamp<long long>(number, 0, 16));
        } else if (word == "ansicpg" && hasNumber) {
            flushBytes();
            useCodePage(number);
        } else if (const std::optional<char16_t> unit = namedCharacter(word)) {
            character(*unit);
        }
    }

    void useCodePage(long long number)
    {
        decoder.reset();
        if (number == 1252 || number <= 0)
            return;
        const QByteArray name = number == 65001 ? QByteArray("UTF-8") : "windows-" + QByteArray::number(number);
        QStringDecoder candidate(name.constData());
        if (!candidate.isValid())
            candidate = QStringDecoder(("cp" + QByteArray::number(number)).constData());
        if (candidate.isValid())
            decoder.emplace(std::move(candidate));
    }

    void textByte(unsigned char byte)
    {
        if (skipCount > 0) {
            --skipCount;
            return;
        }
        if (current().skip)
            return;
        pendingBytes.append(char(byte));
        // The decoder keeps a split sequence's first bytes, so long runs can go out in pieces.
        if (pendingBytes.size() >= 4096)
            flushBytes();
    }

    void character(char16_t unit)
    {
        if (skipCount > 0) {
            --skipCount;
            return;
        }
        if (current().skip)
            return;
        flushBytes();
        text.append(QChar(unit));
    }

    void flushBytes()
    {
        if (pendingBytes.isEmpty())
            return;
        if (decoder) {
            text.append(decoder->decode(pendingBytes));
        } else {
            for (const char byte : std::as_const(pendingBytes)) {
                const auto value = static_cast<unsigned char>(byte);
                text.append(QChar(value >= 0x80 && value <= 0x9F ? windows1252[value - 0x80] : char16_t(value)));
            }
        }
        pendingBytes.clear();
    }

    const QByteArray &bytes;
    qsizetype position = 0;
    std::vector<Group> groups;
    Group outside;
    int skipCount = 0;
    bool stopped = false;
    QByteArray pendingBytes;
    std::optional<QStringDecoder> decoder;
    QString text;
};

}

QString toPlainText(const QByteArray &rtf)
{
    return Reader(rtf).read();
}

}
