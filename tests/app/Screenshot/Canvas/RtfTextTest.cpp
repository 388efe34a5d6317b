// RTF to plain text: breaks, tabs, code pages, Unicode escapes with their fallbacks, skipped destinations, and
// broken or hostile documents that must give some text or none.
#include "RtfText.h"

#include <gtest/gtest.h>

namespace {

struct RtfCase {
    const char *name;
    QByteArray rtf;
    QString expected;
};

TEST(RtfTextTest, documents)
{
    const RtfCase cases[] = {
        {"paragraphs and lines", "{\\rtf1\\ansi Hello\\par World\\line again}", "Hello\nWorld\nagain"},
        {"a tab", "{\\rtf1 a\\tab b}", "a\tb"},
        {"escaped braces and backslash", "{\\rtf1 \\{x\\}\\\\}", "{x}\\"},
        {"a line break in the source is no text", "{\\rtf1 one\r\ntwo}", "onetwo"},
        {"an escaped line break is a paragraph", "{\\rtf1 one\\\ntwo}", "one\ntwo"},
        {"code page 1252 by default", "{\\rtf1\\ansi caf\\'e9 \\'80}", QString::fromUtf8("café €")},
        {"code page 1251", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", QString::fromUtf8("Аб")},
        {"a double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", QString::fromUtf8("あ")},
        {"Unicode with its fallback skipped", "{\\rtf1 \\u8364?x}", QString::fromUtf8("€x")},
        {"two fallback characters", "{\\rtf1\\uc2 \\u8364\\'80\\'80y}", QString::fromUtf8("€y")},
        {"no fallback", "{\\rtf1\\uc0 \\u8364 z}", QString::fromUtf8("€z")},
        {"a Unicode value past 16 bits names no character", "{\\rtf1 a\\u65536?b\\u-32769?c}", "abc"},
        {"a surrogate pair as negative numbers", "{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"the fallback count is the group's", "{\\rtf1 {\\uc3 a}\\u233?b}", QString::fromUtf8("aéb")},
        {"tables, info and pictures are skipped",
         "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\pict\\pngblip 89504e47}\\f0\\cf1 text}",
         "text"},
        {"ignorable destinations are skipped", "{\\rtf1{\\*\\expandedcolortbl;;}{\\*\\unknown x}shown}", "shown"},
        {"binary data is skipped", "{\\rtf1 a\\bin3 {}\\b}", "ab"},
        {"named characters", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~}",
         QString::fromUtf8("—–•‘’“”\u00a0")},
        {"a document of a text editor",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2709\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss"
         "\\fcharset0 Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n"
         "\\pard\\tx560\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 First\\\nSecond}",
         "First\nSecond"},
        {"text after the document's end is not read", "{\\rtf1 in}out", "in"},
        {"no RTF", "plain text", ""},
        {"leading whitespace before the document", "  \n{\\rtf1 ok}", "ok"},
    };
    for (const RtfCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RtfText::toPlainText(row.rtf), row.expected);
    }
}

TEST(RtfTextTest, brokenAndHostileDocuments)
{
    const RtfCase cases[] = {
        {"unbalanced: no closing brace", "{\\rtf1 open", "open"},
        {"a truncated hex escape", "{\\rtf1 ab\\'4", "ab"},
        {"a bad hex escape", "{\\rtf1 ab\\'zz cd}", "ab"},
        {"a backslash at the end", "{\\rtf1 ab\\", "ab"},
        {"a word at the end", "{\\rtf1 ab\\par", "ab\n"},
        {"a binary length past the end", "{\\rtf1 a\\bin999999 xyz}", "a"},
        {"empty", "", ""},
    };
    for (const RtfCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RtfText::toPlainText(row.rtf), row.expected);
    }
    // A number longer than any parameter reads as far as a parameter goes; the rest is text.
    EXPECT_TRUE(RtfText::toPlainText("{\\rtf1 \\u99999999999999999999 x}").endsWith("99 x"));
}

TEST(RtfTextTest, depthBombReadsUpToTheDepthLimit)
{
    const QByteArray bomb = "{\\rtf1 a" + QByteArray(1000000, '{') + "b" + QByteArray(1000000, '}');
    EXPECT_EQ(RtfText::toPlainText(bomb), "a");
    QByteArray nested = "{\\rtf1 ";
    for (int depth = 1; depth < RtfText::maxDepth; ++depth)
        nested += "{";
    nested += "deep";
    EXPECT_EQ(RtfText::toPlainText(nested), "deep");
}

TEST(RtfTextTest, outputIsBounded)
{
    const QByteArray long_ = "{\\rtf1 " + QByteArray(3 * RtfText::maxUnits, 'x') + "}";
    EXPECT_EQ(RtfText::toPlainText(long_).size(), RtfText::maxUnits);
    QByteArray escapes = "{\\rtf1 ";
    for (qsizetype count = 0; count < RtfText::maxUnits + 10; ++count)
        escapes += "\\par ";
    EXPECT_EQ(RtfText::toPlainText(escapes).size(), RtfText::maxUnits);
}

}
