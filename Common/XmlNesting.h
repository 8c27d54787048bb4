#pragma once
// How deep the elements of XML from a file nest, measured before the text reaches Qt's DOM parser,
// which recurses once per element level and so overflows the stack on deep input. A streaming
// reader counts the levels and stops at the first one past the limit.

#include "common_export.h"

#include <QByteArray>
#include <QString>

class COMMON_EXPORT XmlNesting
{
public:
    enum Depth {
        Within,    // well-formed to its end, no element deeper than the limit
        TooDeep,   // an element lies deeper than the limit
        Unreadable // not well-formed XML (an empty text too), no element deeper than the limit before the fault
    };

    // The document element lies at depth 1.
    static Depth Measure(const QString& text, int deepest);

    // Whether the texts that a binary record of Qt's data stream may hold (UTF-16 in the stream's
    // byte order, at either alignment) nest their tags no deeper than the limit. The record's layout
    // need not be known: every byte pair is read as a character, a zero character ends a text, and
    // tags are counted as they open and close; so a record whose texts nest within the limit passes.
    static bool RecordTextsWithin(const QByteArray& record, int deepest);
};
