#include "KvPathCodec.h"

namespace {
const ushort escapeBase = 0xDC00;

bool continuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the sequence that lead starts (0 when it starts none), and the range its
// second byte must lie in, which rules out overlong forms, surrogates and code points above
// U+10FFFF.
int sequenceLength(uchar lead, uchar& low, uchar& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
        return 4;
    }
    return 0;
}

// The number of bytes of a valid sequence at bytes[i] (0 for none); incomplete is set when the
// bytes end inside a sequence that is valid so far.
int validSequence(const QByteArray& bytes, int i, bool& incomplete)
{
    incomplete = false;
    uchar low, high;
    const int n = sequenceLength(uchar(bytes[i]), low, high);
    if (n == 0)
        return 0;
    for (int k = 1; k < n; ++k) {
        if (i + k >= bytes.size()) {
            incomplete = true;
            return 0;
        }
        const uchar c = uchar(bytes[i + k]);
        if (!continuation(c) || (k == 1 && (c < low || c > high)))
            return 0;
    }
    return n;
}

void appendCodePoint(QString& out, const QByteArray& bytes, int i, int n)
{
    uint code = uchar(bytes[i]) & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k)
        code = (code << 6) | (uchar(bytes[i + k]) & 0x3F);
    if (QChar::requiresSurrogates(code)) {
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    } else {
        out += QChar(ushort(code));
    }
}

void appendUtf8(QByteArray& out, uint code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}
}

void KvPathCodec::install()
{
    QTextCodec::setCodecForLocale(new KvPathCodec);
}

QByteArray KvPathCodec::name() const
{
    return QByteArrayLiteral("UTF-8 with bytes kept");
}

int KvPathCodec::mibEnum() const
{
    // No registered encoding: a number of the private range that no codec of Qt uses.
    return 30106;
}

QString KvPathCodec::convertToUnicode(const char* in, int length, ConverterState* state) const
{
    // A sequence cut at the end of the previous piece waits in the state.
    QByteArray bytes;
    for (int k = 0; state && k < state->remainingChars; ++k)
        bytes.append(char(state->state_data[k]));
    bytes.append(in, length);
    if (state)
        state->remainingChars = 0;
    QString out;
    out.reserve(bytes.size());
    for (int i = 0; i < bytes.size();) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            out += QChar(c);
            ++i;
            continue;
        }
        bool incomplete = false;
        const int n = validSequence(bytes, i, incomplete);
        if (incomplete && state) {
            state->remainingChars = bytes.size() - i;
            for (int k = 0; k < state->remainingChars; ++k)
                state->state_data[k] = uint(uchar(bytes[i + k]));
            break;
        }
        if (n == 0) {
            out += QChar(ushort(escapeBase + c));
            ++i;
            continue;
        }
        appendCodePoint(out, bytes, i, n);
        i += n;
    }
    return out;
}

QByteArray KvPathCodec::convertFromUnicode(const QChar* in, int length, ConverterState* state) const
{
    QByteArray out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        const ushort u = in[i].unicode();
        if (in[i].isHighSurrogate() && i + 1 < length && in[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(in[i], in[i + 1]));
            ++i;
        } else if (u >= escapeBase + 0x80 && u <= escapeBase + 0xFF) {
            out += char(u - escapeBase);
        } else if (in[i].isSurrogate()) {
            out += '?';
            if (state)
                ++state->invalidChars;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}
