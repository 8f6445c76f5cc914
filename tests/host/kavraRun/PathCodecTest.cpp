/*
 * Checks the codec that KvPathCodec installs, which turns any byte string into text and back
 * without change. codec() fetches it once, and each test then goes through it: every listed case
 * and every two-byte string must round-trip, valid UTF-8 must decode exactly as QString::fromUtf8
 * does while invalid bytes must not, a decoder fed in two pieces must match a decode done in one
 * call, and text that came from no byte string must encode as its UTF-8.
 */
#include "KvPathCodec.h"

#include <gtest/gtest.h>

#include <QTextDecoder>

#include <memory>

namespace {
// Registered with Qt, which owns it; not made the locale's codec here.
QTextCodec* codec()
{
    // The lambda runs once, on the first call. It takes the codec that install() leaves as the
    // locale codec, then resets the locale codec with nullptr, so the tests' own calls never go
    // through the locale.
    static QTextCodec* const instance = [] {
        KvPathCodec::install();
        QTextCodec* c = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(nullptr);
        return c;
    }();
    return instance;
}

// One input. The utf8 flag picks whether its decoded text must equal fromUtf8's or differ from it.
struct Bytes
{
    const char* name;
    QByteArray bytes;
    bool utf8;  // valid UTF-8: decoded as UTF-8 is
};

const Bytes cases[] = {
    {"Ascii", "plain/path.csv", true},
    {"TwoThreeAndFourByteCharacters", "r\xc3\xa9sultat \xe2\x82\xac \xf0\x9f\x8c\x8a", true},
    {"Latin1", "r\xe9sultat", false},
    {"LoneContinuationBytes", "\x80\xbf", false},
    {"BytesNoUtf8Holds", "\xc0\xc1\xf5\xff", false},
    {"Overlong", "\xc0\xaf\xe0\x80\xaf", false},
    {"EncodedSurrogate", "\xed\xa0\x80", false},
    {"BeyondTheLastCodePoint", "\xf4\x90\x80\x80", false},
    {"CutSequences", "a\xe2\x82 b\xf0\x9f\x8c", false},
    {"NulAndControl", QByteArray("a\0b\x01", 4), true},
};

TEST(KvPathCodec, EveryByteStringComesBackAsItWas)
{
    for (const Bytes& c : cases) {
        const QString text = codec()->toUnicode(c.bytes);
        EXPECT_EQ(codec()->fromUnicode(text), c.bytes) << c.name;
        const QString utf8 = QString::fromUtf8(c.bytes.constData(), c.bytes.size());
        // For invalid bytes, fromUtf8 substitutes replacement characters and the bytes are lost,
        // so matching text here would mean the codec lost them too.
        if (c.utf8)
            EXPECT_EQ(text, utf8) << c.name;
        else
            EXPECT_NE(text, utf8) << c.name;
    }
    // All bytes in all pairs.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // All 65536 two-byte strings go through, including ones that start a multi-byte
            // sequence and stop short. ASSERT ends the test at the first failure rather than
            // printing thousands.
            const char pair[2] = {char(a), char(b)};
            const QByteArray bytes(pair, 2);
            ASSERT_EQ(codec()->fromUnicode(codec()->toUnicode(bytes)), bytes) << a << " " << b;
        }
}

TEST(KvPathCodec, ASequenceCutBetweenPiecesIsDecodedWhole)
{
    const QByteArray bytes("\xc3\xa9t\xe2\x82\xac\xf0\x9f\x8c\x8a\xff!");
    // The cut runs from 0 through size, so an empty first piece and an empty second piece are both
    // tried. A fresh decoder for each cut has to carry an unfinished sequence over to its next
    // call.
    for (int cut = 0; cut <= bytes.size(); ++cut) {
        std::unique_ptr<QTextDecoder> decoder(codec()->makeDecoder());
        QString text = decoder->toUnicode(bytes.left(cut));
        text += decoder->toUnicode(bytes.mid(cut));
        EXPECT_EQ(text, codec()->toUnicode(bytes)) << "cut at " << cut;
    }
}

TEST(KvPathCodec, TextThatNoByteStringGivesIsWrittenAsItsUtf8)
{
    // Characters that toUnicode can produce from valid UTF-8 encode back to those same UTF-8
    // bytes.
    EXPECT_EQ(codec()->fromUnicode(QStringLiteral("\u00e9\u20ac")), QByteArray("\xc3\xa9\xe2\x82\xac"));
    // A lone surrogate outside the escapes has no bytes.
    EXPECT_EQ(codec()->fromUnicode(QString(QChar(0xD800))), QByteArray("?"));
}
}
