/*
 * Builds a colour scheme's XML as a DOM tree and turns it into text at the end. The constructor
 * creates the root, callers hang elements below Root() or below an element they got from
 * AddElement, and ToString serialises the whole. Colours and numbers go through AddText, so each
 * ends up as an element with one text node.
 */
#include "schemes/ColorSchemeXmlWriter.h"

#include <QColor>
#include <QLocale>

ColorSchemeXmlWriter::ColorSchemeXmlWriter(const QString& type)
{
    mRoot = mDocument.createElement(QStringLiteral("color_scheme"));
    mRoot.setAttribute(QStringLiteral("type"), type);
    mDocument.appendChild(mRoot);
}

QDomElement ColorSchemeXmlWriter::AddElement(QDomElement parent, const QString& name)
{
    QDomElement element = mDocument.createElement(name);
    // QDomElement is a handle to a shared node, so appending to the by-value parent still changes
    // the document.
    parent.appendChild(element);
    return element;
}

void ColorSchemeXmlWriter::AddPalette(QDomElement parent, const QString& name)
{
    AddElement(parent, QStringLiteral("palette")).setAttribute(QStringLiteral("name"), name);
}

void ColorSchemeXmlWriter::AddColor(QDomElement parent, const QString& name, const QColor& color)
{
    // An invalid colour is written as opaque black, 4278190080, plus its marker. Red with alpha
    // 128 is written as 2164195328 with alpha="128".
    const QRgb value = color.isValid() ? color.rgba() : qRgb(0, 0, 0);
    AddText(parent, name, QString::number(value));
    // AddText returns nothing, so the element just appended is fetched again as the last child of
    // that name.
    QDomElement element = parent.lastChildElement(name);
    if (!color.isValid())
        element.setAttribute(QStringLiteral("invalid"), 1);
    else if (color.alpha() != 255)
        element.setAttribute(QStringLiteral("alpha"), color.alpha());
}

void ColorSchemeXmlWriter::AddInt(QDomElement parent, const QString& name, int value)
{
    AddText(parent, name, QString::number(value));
}

void ColorSchemeXmlWriter::AddDouble(QDomElement parent, const QString& name, double value)
{
    AddText(parent, name, DoubleText(value));
}

void ColorSchemeXmlWriter::AddText(QDomElement parent, const QString& name, const QString& text)
{
    AddElement(parent, name).appendChild(mDocument.createTextNode(text));
}

QString ColorSchemeXmlWriter::ToString() const { return mDocument.toString(1); }

QString ColorSchemeXmlWriter::DoubleText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
