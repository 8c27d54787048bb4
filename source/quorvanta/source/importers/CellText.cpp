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
    return state.invalidChars == 0 ? text : QString::fromLatin1(bytes, size);
}
