// Pasted text: what counts as text on the clipboard, the cleaning, the trim, the caps, the fit into an edited box,
// the cue texts and the cascade; the preparation that stops early is checked against the plain pipeline.
#include "PasteText.h"

#include "platform/MemoryClipboard.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

namespace {

using vantle::platform::MemoryClipboard;
using PasteText::Units;

Units units(const QString &text)
{
    return Units(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

QString text(const Units &units)
{
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

// The preparation as the plain pipeline: clean everything, trim, cap, trim again after a cut.
std::optional<PasteText::Prepared> reference(const QString &input)
{
    const std::optional<QString> trimmed = PasteText::trim(text(PasteText::sanitize(input)));
    if (!trimmed)
        return std::nullopt;
    const PasteText::Cut cut = PasteText::truncate(units(*trimmed), PasteText::maxUnits, PasteText::maxLines);
    if (!cut.truncated)
        return PasteText::Prepared{*trimmed, false};
    const std::optional<QString> again = PasteText::trim(text(cut.units));
    if (!again)
        return std::nullopt;
    return PasteText::Prepared{*again, true};
}

const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair

struct SanitizeCase {
    const char *name;
    QString input;
    QString expected;
};

TEST(PasteTextTest, sanitize)
{
    const SanitizeCase cases[] = {
        {"a tab is four spaces", "a\tb", "a    b"},
        {"CR LF and a lone CR are line feeds", "one\r\ntwo\rthree", "one\ntwo\nthree"},
        {"CR CR LF is two lines", "a\r\r\nb", "a\n\nb"},
        {"next line, line and paragraph separators", QString("a") + QChar(0x85) + "b" + QChar(0x2028) + "c"
                                                          + QChar(0x2029) + "d",
         "a\nb\nc\nd"},
        {"byte order mark goes", QChar(0xFEFF) + QString("text"), "text"},
        {"controls, delete and C1 go", QString("a") + QChar(1) + QChar(0x1B) + QChar(0x7F) + QChar(0x9F) + "b", "ab"},
        {"emoji pair stays", "x" + smile + "y", "x" + smile + "y"},
        {"lone high surrogate goes", QString("a") + QChar(0xD83D) + "b", "ab"},
        {"lone low surrogate goes", QString("a") + QChar(0xDE00) + "b", "ab"},
        {"high surrogate at the end goes", QString("a") + QChar(0xD83D), "a"},
        {"other characters stay", QString::fromUtf8("é漢字 ☀"), QString::fromUtf8("é漢字 ☀")},
        {"noncharacters of the first plane go",
         QString("a") + QChar(0xFFFF) + QChar(0xFFFE) + QChar(0xFDD0) + QChar(0xFDEF) + "b", "ab"},
        {"noncharacters of the other planes go, both halves",
         QString("a") + QChar(0xD83F) + QChar(0xDFFF) + QChar(0xDBFF) + QChar(0xDFFE) + "b", "ab"},
        {"the neighbours of the noncharacters stay", QString(QChar(0xFDCF)) + QChar(0xFDF0) + QChar(0xFFFD),
         QString(QChar(0xFDCF)) + QChar(0xFDF0) + QChar(0xFFFD)},
    };
    for (const SanitizeCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text(PasteText::sanitize(row.input)), row.expected);
    }
    EXPECT_EQ(text(PasteText::sanitize(u"a\tb", 3)), "a  ");
}

TEST(PasteTextTest, trim)
{
    EXPECT_EQ(PasteText::trim("\n\n   word\n\n"), QString("   word"));
    EXPECT_EQ(PasteText::trim("  word  "), QString("  word"));
    EXPECT_EQ(PasteText::trim(" \n \t\n\tword"), QString("\tword"));
    EXPECT_EQ(PasteText::trim(QString(QChar(0x3000)) + "x" + QChar(0xA0)), QString(QChar(0x3000)) + "x");
    EXPECT_EQ(PasteText::trim(" \n\t "), std::nullopt);
    EXPECT_EQ(PasteText::trim(""), std::nullopt);
}

TEST(PasteTextTest, truncate)
{
    EXPECT_EQ(PasteText::truncate(units("abcdef"), 4, 10), (PasteText::Cut{units("abcd"), true}));
    EXPECT_EQ(PasteText::truncate(units("abc"), 4, 10), (PasteText::Cut{units("abc"), false}));
    EXPECT_EQ(PasteText::truncate(units("a\nb\nc"), 100, 2), (PasteText::Cut{units("a\nb"), true}));
    EXPECT_EQ(PasteText::truncate(units("abc"), -3, 10), (PasteText::Cut{units(""), true}));
    // The cut would split the pair: it moves back before its high half.
    EXPECT_EQ(PasteText::truncate(units("a" + smile), 2, 10), (PasteText::Cut{units("a"), true}));
}

struct PrepareCase {
    const char *name;
    QString input;
    std::optional<PasteText::Prepared> expected;
};

TEST(PasteTextTest, prepare)
{
    const QString sixHundredLines = QString("line\n").repeated(600);
    QString surrogateAtTheCut = QString("a").repeated(9999) + smile;
    const PrepareCase cases[] = {
        {"blank lines go, the indentation stays", "\n\n   word\n\n", PasteText::Prepared{"   word", false}},
        {"three words by CR LF and CR", "one\r\ntwo\rthree", PasteText::Prepared{"one\ntwo\nthree", false}},
        {"only whitespace", " \r\n\t \n", std::nullopt},
        {"nothing", "", std::nullopt},
        {"600 lines keep 500", sixHundredLines,
         PasteText::Prepared{QString("line\n").repeated(499) + "line", true}},
        {"10,001 units with a pair at the cut", surrogateAtTheCut,
         PasteText::Prepared{QString("a").repeated(9999), true}},
        {"10,000 units exactly", QString("b").repeated(10000), PasteText::Prepared{QString("b").repeated(10000), false}},
        {"text below the cap and a sea of spaces", QString("c").repeated(9999) + QString(" ").repeated(100000),
         PasteText::Prepared{QString("c").repeated(9999), false}},
        {"indentation longer than the cap", QString(" ").repeated(20000) + "x", std::nullopt},
        {"a long run of blank lines first", QString("\n").repeated(100000) + "x", PasteText::Prepared{"x", false}},
        {"cut then trimmed again", QString("d").repeated(9998) + "  e", PasteText::Prepared{QString("d").repeated(9998), true}},
    };
    for (const PrepareCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PasteText::prepare(row.input), row.expected);
        EXPECT_EQ(reference(row.input), row.expected);
    }
}

// Texts around the cap from a small alphabet with every kind of unit the rules treat apart: the preparation that
// stops early must give what the plain pipeline gives.
TEST(PasteTextTest, earlyStoppingPreparationMatchesThePlainPipeline)
{
    const QString alphabet[] = {"a", " ", "\n", "\t", "\r", "\r\n", smile, QString(QChar(0xD83D)), QString(QChar(1)),
                                QString(QChar(0x2028))};
    std::mt19937 random(20);
    for (int round = 0; round < 200; ++round) {
        QString input;
        const int chunks = 9900 + int(random() % 300);
        // Some rounds lean on whitespace so the trims and the line cap both come into play.
        const int spaceWeight = int(random() % 3);
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const int pick = int(random() % (10 + 10 * spaceWeight));
            input += pick < 10 ? alphabet[pick] : alphabet[1 + pick % 2];
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(PasteText::prepare(input), reference(input));
    }
}

TEST(PasteTextTest, fiftyMegabytesPrepareQuickly)
{
    const QString huge = QString("word and more ").repeated(25 * 1024 * 1024 / 14);
    QElapsedTimer timer;
    timer.start();
    const auto prepared = PasteText::prepare(huge);
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(prepared->truncated);
    EXPECT_LE(prepared->text.size(), PasteText::maxUnits);
    EXPECT_GT(prepared->text.size(), PasteText::maxUnits - 20);
    const PasteText::Cut fitted = PasteText::fit(huge, units("box"), 3, 3);
    EXPECT_EQ(qsizetype(fitted.units.size()), PasteText::maxUnits - 3);
    // Only the caps' worth is read: far below the time a full pass over 50 MB takes under the sanitizers.
    EXPECT_LT(timer.elapsed(), 2000);
}

struct FitCase {
    const char *name;
    QString box;
    qsizetype start;
    qsizetype end;
    QString pasted;
    qsizetype insertedUnits;
    PasteText::Outcome outcome;
};

TEST(PasteTextTest, fit)
{
    const QString nearlyFull = QString("x").repeated(9990);
    const QString full = QString("x").repeated(10000);
    const QString lines = QString("l\n").repeated(499);
    const FitCase cases[] = {
        {"room for ten of twenty", nearlyFull, 9990, 9990, QString("p").repeated(20), 10, PasteText::Outcome::Truncated},
        {"a full box takes nothing", full, 0, 0, "more", 0, PasteText::Outcome::Full},
        {"a selection of 50 frees its units", full, 100, 150, QString("q").repeated(50), 50,
         PasteText::Outcome::Pasted},
        {"the last line left", lines, 0, 0, "a\nb", 1, PasteText::Outcome::Truncated},
        {"line breaks inside the selection do not count", lines, 0, 998, "a\nb", 3, PasteText::Outcome::Pasted},
        {"sanitized, not trimmed", "box", 3, 3, "\n\ta ", 7, PasteText::Outcome::Pasted},
        {"a range past the end is clamped", "box", -5, 99, "new", 3, PasteText::Outcome::Pasted},
    };
    for (const FitCase &row : cases) {
        SCOPED_TRACE(row.name);
        const PasteText::Cut cut = PasteText::fit(row.pasted, units(row.box), row.start, row.end);
        EXPECT_EQ(qsizetype(cut.units.size()), row.insertedUnits);
        EXPECT_EQ(PasteText::outcomeOf(cut), row.outcome);
    }
}

TEST(PasteTextTest, cueTexts)
{
    EXPECT_EQ(PasteText::cueText(PasteText::Outcome::Pasted), "Pasted");
    EXPECT_EQ(PasteText::cueText(PasteText::Outcome::Truncated), "Pasted first 10,000 characters");
    EXPECT_EQ(PasteText::cueText(PasteText::Outcome::Full), "Text box is full");
}

TEST(PasteTextTest, cascadeStepsAtOneSpotAndRestartsAfterANewCopy)
{
    const QPointF spot(120, 80);
    std::optional<PasteText::Cascade> last;
    std::vector<int> steps;
    for (int paste = 0; paste < 3; ++paste) {
        const int step = PasteText::nextStep(last, spot, 7);
        steps.push_back(step);
        last = PasteText::Cascade{spot, 7, step};
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PasteText::nextStep(last, spot, 8), 0);
    EXPECT_EQ(PasteText::nextStep(last, spot + QPointF(0.5, 0), 7), 0);
    EXPECT_EQ(PasteText::nextStep(std::nullopt, spot, 7), 0);
}

struct ClipboardCase {
    const char *name;
    MemoryClipboard::Forms forms;
    bool hasText;
    std::optional<QString> read;
};

TEST(PasteTextTest, clipboardContents)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 rich\\par text}";
    const ClipboardCase cases[] = {
        {"plain text", {{"text/plain;charset=utf-8", "hello"}}, true, "hello"},
        {"a file manager's copy with the path as text",
         {{"text/uri-list", "file:///home/user/a.png\r\n"}, {"text/plain", "/home/user/a.png"}}, false,
         std::nullopt},
        {"GNOME's copied files", {{"x-special/gnome-copied-files", "copy\nfile:///a"}, {"text/plain", "/a"}}, false,
         std::nullopt},
        {"a web link list", {{"text/uri-list", "# comment\r\nhttps://example.org/\r\n"}}, true,
         "https://example.org/"},
        {"a web link with its text", {{"text/uri-list", "https://example.org/"}, {"text/plain", "Example"}}, true,
         "Example"},
        {"RTF alone", {{"text/rtf", rtf}}, true, "rich\ntext"},
        {"RTF under another name", {{"application/rtf", rtf}}, true, "rich\ntext"},
        {"plain text wins over RTF", {{"text/rtf", rtf}, {"text/plain", "plain"}}, true, "plain"},
        {"RTF nested far past its depth limit has no text",
         {{"text/rtf", "{\\rtf1 " + QByteArray(500000, '{') + "x" + QByteArray(500000, '}')}}, true, std::nullopt},
        {"an image", {{"image/png", "not really"}}, false, std::nullopt},
        {"nothing", {}, false, std::nullopt},
    };
    for (const ClipboardCase &row : cases) {
        SCOPED_TRACE(row.name);
        MemoryClipboard clipboard;
        clipboard.writeForms(row.forms);
        EXPECT_EQ(PasteText::hasText(clipboard), row.hasText);
        EXPECT_EQ(PasteText::read(clipboard), row.read);
    }
}

TEST(PasteTextTest, hostileRtfEscapesPasteNoNoncharacter)
{
    // \u-1 names U+FFFF; 65536 names no 16-bit unit at all.
    for (const QByteArray &rtf : {QByteArray("{\\rtf1 a\\u-1?b}"), QByteArray("{\\rtf1 a\\u65536?b}"),
                                  QByteArray("{\\rtf1 a\\u65535 ?b}")}) {
        SCOPED_TRACE(rtf.toStdString());
        MemoryClipboard clipboard;
        clipboard.writeForms({{"text/rtf", rtf}});
        const std::optional<QString> read = PasteText::read(clipboard);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(PasteText::prepare(*read), (PasteText::Prepared{"ab", false}));
    }
}

TEST(PasteTextTest, hasTextReadsNoDataWithoutAUriList)
{
    MemoryClipboard clipboard;
    clipboard.writeForms({{"text/plain", "x"}, {"text/rtf", "{\\rtf1 x}"}});
    const int before = clipboard.dataReads();
    EXPECT_TRUE(PasteText::hasText(clipboard));
    EXPECT_EQ(clipboard.dataReads(), before);
}

}
