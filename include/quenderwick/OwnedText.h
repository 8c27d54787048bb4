#pragma once
// Texts that come in from a plug-in and that the program or the data library keeps (method records,
// names, descriptions and metadata), copied into storage of their own. A plug-in's QStringLiteral
// keeps its characters in the plug-in's image; a shallow copy kept by a menu, a dataset or a
// geography, or by Qt itself (the style remembers the last item view row it laid out), would point
// into a library that is gone once the plug-in is unloaded.

#include <QString>
#include <QStringList>
#include <QVariant>

inline QString OwnedText(const QString& text)
{
    return text.isNull() ? QString() : QString(text.unicode(), text.size());
}

inline QVariant OwnedValue(const QVariant& value)
{
    if (value.type() == QVariant::String)
        return OwnedText(value.toString());
    if (value.type() == QVariant::StringList) {
        QStringList texts;
        for (const QString& text : value.toStringList())
            texts.append(OwnedText(text));
        return texts;
    }
    return value;
}
