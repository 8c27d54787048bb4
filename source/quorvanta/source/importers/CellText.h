#pragma once
// Bytes of a table cell as text: UTF-8 when they are valid UTF-8, otherwise Latin-1, so that no
// byte of an undeclared encoding is lost to a replacement character.

#include <QByteArray>
#include <QString>

class CellText
{
public:
    static QString Decode(const char* bytes, int size);
    static QString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }
};
