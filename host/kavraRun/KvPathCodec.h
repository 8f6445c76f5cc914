#pragma once

#include <QTextCodec>

// UTF-8 in which each byte that belongs to no valid sequence stands for itself, as the lone
// surrogate U+DC80 to U+DCFF, and goes back to that byte: any byte string (a file name in any
// encoding) passes through QString and back unchanged. Installed as the locale's codec, it keeps
// the paths of the command line, of the working folder and of Qt's file calls as their bytes.
class KvPathCodec : public QTextCodec
{
public:
    // Makes a codec the locale's; Qt owns it.
    static void install();

    QByteArray name() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;
};
