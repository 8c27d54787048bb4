/*
 * Measures tag depth in two ways: a streaming parse for XML text, and a scan of byte pairs for
 * binary records that needs no parser.
 */
#include "XmlNesting.h"

#include <QXmlStreamReader>

XmlNesting::Depth XmlNesting::Measure(const QString& text, int deepest)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > deepest)
                return TooDeep;
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    // The loop also ends on a parse error, so only hasError tells a finished document from a
    // broken one.
    return reader.hasError() ? Unreadable : Within;
}

namespace {

bool StartsName(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0x80;
}

// The tags of the characters at offsets first, first + 2, ... in big-endian order.
bool AlignedTextsWithin(const QByteArray& record, int first, int deepest)
{
    const auto* bytes = reinterpret_cast<const uchar*>(record.constData());
    const int size = record.size();
    auto at = [&](int offset) { return char16_t((bytes[offset] << 8) | bytes[offset + 1]); };
    int depth = 0;
    for (int i = first; i + 1 < size; i += 2) {
        const char16_t c = at(i);
        // The last character gets 0 as its successor, so a trailing '<' opens nothing.
        const char16_t next = i + 3 < size ? at(i + 2) : char16_t(0);
        if (c == 0) {
            depth = 0;
        } else if (c == u'<' && next == u'/') {
            // Stopping at zero keeps stray closing tags from offsetting later opening ones.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == u'<' && StartsName(next)) {
            if (++depth > deepest)
                return false;
        } else if (c == u'/' && next == u'>') {
            // An empty element was counted at its '<': "<a><b/></a>" runs 1, 2, 1, 0.
            depth = depth > 0 ? depth - 1 : 0;
        }
    }
    return true;
}

} // namespace

bool XmlNesting::RecordTextsWithin(const QByteArray& record, int deepest)
{
    // A text may start at an odd byte, so both pairings must pass.
    return AlignedTextsWithin(record, 0, deepest) && AlignedTextsWithin(record, 1, deepest);
}
