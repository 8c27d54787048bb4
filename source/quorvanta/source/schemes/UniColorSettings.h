#pragma once
// The editable colours of one colour binding, for every scheme kind the dialogs offer.

#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"

#include <QColor>
#include <QList>
#include <QString>

struct UniColorSettings
{
    QColor color = QColor(241, 238, 246, 255);
    bool transparent = false;
    int brush = 1;
    int pen = 1;
    QList<QColor> continuousColors;
    QList<double> continuousValues;
    int continuousClassType = 1;
    QString continuousPalette = QStringLiteral("Yellow-red");
    int classType = 1;
    int classCount = 10;
    QList<AttributeClass> classes;
    QString classifiedPalette = QStringLiteral("Yellow-green");
    QList<AttributeCategory> categories;
    QString categoricalPalette = QStringLiteral("Bright colors");
};
