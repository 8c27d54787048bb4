/*
 * Maps a table's declared code page to a Qt codec, trying in turn a driver id, UTF-8, a bare
 * number and finally a codec name.
 */
#include "importers/DBFEncoding.h"

#include <QTextCodec>

namespace {
// Language-driver ids of the dBASE header and the code pages they stand for.
const char* LanguageDriverCodec(int id)
{
    switch (id) {
    case 0x01: return "IBM437";
    case 0x02: return "IBM850";
    case 0x03: return "windows-1252";
    case 0x57: return "ISO-8859-1";
    case 0x58: return "windows-1252";
    case 0x59: return "windows-1252";
    case 0x64: return "IBM852";
    case 0x65: return "IBM866";
    case 0x66: return "IBM865";
    case 0x7D: return "windows-1255";
    case 0x7E: return "windows-1256";
    case 0xC8: return "windows-1250";
    case 0xC9: return "windows-1251";
    case 0xCA: return "windows-1254";
    case 0xCB: return "windows-1253";
    case 0xCC: return "windows-1257";
    default: return nullptr;
    }
}
} // namespace

QTextCodec* DBFEncoding::CodecFor(const QByteArray& codePage)
{
    if (codePage.isEmpty())
        return nullptr;
    // The id after the prefix is decimal: "LDID/87" is 0x57 and gives ISO-8859-1. Text that is not
    // a number converts to 0, which has no codec.
    if (codePage.startsWith("LDID/")) {
        const char* name = LanguageDriverCodec(codePage.mid(5).toInt());
        return name ? QTextCodec::codecForName(name) : nullptr;
    }
    const QByteArray upper = codePage.toUpper();
    if (upper == "UTF-8" || upper == "UTF8")
        return QTextCodec::codecForName("UTF-8");
    bool number = false;
    const int page = codePage.toInt(&number);
    // For example, 1252 becomes "windows-1252", 88592 becomes "ISO-8859-2" (88592 - 88590), and
    // 850 becomes "IBM850".
    if (number) {
        if (page >= 1250 && page <= 1258)
            return QTextCodec::codecForName("windows-" + codePage);
        if (page >= 88591 && page <= 88599)
            return QTextCodec::codecForName("ISO-8859-" + QByteArray::number(page - 88590));
        return QTextCodec::codecForName("IBM" + codePage);
    }
    // Anything else is tried as a codec name; Qt returns null for one it does not know.
    return QTextCodec::codecForName(codePage);
}
