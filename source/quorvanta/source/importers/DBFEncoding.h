#pragma once
// The text encoding a dBASE table declares, by its .cpg file or its language-driver byte; null when
// it declares none or one that is not known, and the cell texts are then read as UTF-8 when valid,
// else as Latin-1.

#include <QByteArray>

class QTextCodec;

class DBFEncoding
{
public:
    static QTextCodec* CodecFor(const QByteArray& codePage);
};
