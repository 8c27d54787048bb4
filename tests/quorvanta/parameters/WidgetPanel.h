#pragma once
// A panel of one page holding real parameter widgets, in the order they are added, and the
// elements of a stored panel.

#include "ParameterList.h"

#include <QDomDocument>
#include <QVBoxLayout>

// A panel element with the given attributes, as a stored panel holds it.
inline QDomElement Element(const QString& attributes)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<parameter %1/>").arg(attributes));
    return document.documentElement();
}

class WidgetPanel
{
public:
    WidgetPanel() : list(nullptr)
    {
        page = new QWidget(&list);
        layout = new QVBoxLayout(page);
        list.addItem(page, QStringLiteral("Input"));
    }

    // A widget of the page with the given id and name.
    template <class Widget>
    Widget* Add(int id, const QString& name = QString())
    {
        auto* widget = new Widget(page);
        widget->parId = id;
        if (!name.isEmpty())
            widget->setParName(name);
        layout->addWidget(widget);
        return widget;
    }

    void Initialize(const QList<GeoProps>& geographies = {}, const QMap<int, QMap<int, DatasetProps>>& datasets = {},
                    const QMap<int, VariogramModelProps>& models = {}, const QVector<MethodParameter>& presets = {})
    {
        list.initialize(geographies, datasets, models, presets);
    }

    ParameterList list;
    QWidget* page;
    QVBoxLayout* layout;
};
