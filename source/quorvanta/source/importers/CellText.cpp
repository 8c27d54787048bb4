#include "importers/CellText.h"

#include <QTextCodec>

QString CellText::Decode(const char* bytes, int size)
{
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes, size);
    static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = utf8->toUnicode(bytes, size, &state);
    // A sequence cut off at the cell's end is held back as remaining, not counted invalid: it is
    // not UTF-8 either, and dropping it would lose a Latin-1 letter that ends the cell.
    return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString::fromLatin1(bytes, size);
}
