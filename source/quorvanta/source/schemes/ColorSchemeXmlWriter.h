#pragma once
// Builds the XML text of one colour scheme: the element "color_scheme" with its "type" and child
// elements holding text, written with an indent of one space and no declaration.

#include <QColor>
#include <QDomDocument>
#include <QDomElement>

class ColorSchemeXmlWriter
{
public:
    explicit ColorSchemeXmlWriter(const QString& type);

    QDomElement Root() const { return mRoot; }
    QDomElement AddElement(QDomElement parent, const QString& name);
    // The empty "palette" element naming the palette.
    void AddPalette(QDomElement parent, const QString& name);
    // The ARGB value as an unsigned number; a colour with alpha below 255 also carries "alpha", and
    // the invalid (transparent) colour carries "invalid", which readers that know neither ignore.
    void AddColor(QDomElement parent, const QString& name, const QColor& color);
    void AddInt(QDomElement parent, const QString& name, int value);
    void AddDouble(QDomElement parent, const QString& name, double value);
    void AddText(QDomElement parent, const QString& name, const QString& text);

    QString ToString() const;

    // The shortest text that reads back as the same double.
    static QString DoubleText(double value);

private:
    QDomDocument mDocument;
    QDomElement mRoot;
};
