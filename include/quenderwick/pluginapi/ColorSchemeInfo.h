#pragma once
// The colour-scheme request that a method passes with a display request; the application turns it
// into a layer colour scheme. A default request is a single-colour scheme.

#include "quenderwick_export.h"

#include "datum.h"

#include <QRgb>
#include <QString>
#include <QVector>

// One class of a classified scheme; a colour with alpha 0 means no colour.
struct QUENDERWICK_EXPORT ColorClassInfo
{
    QRgb color = 0;
    int fillPattern = 1;
    int lineStyle = 1;
    QString label;
    double minimum = 0.0;
    double maximum = 0.0;
};

// One category of a categorical scheme: the values it matches.
struct QUENDERWICK_EXPORT ColorCategoryInfo
{
    QRgb color = 0;
    int fillPattern = 1;
    int lineStyle = 1;
    QString label;
    QVector<datum> values;
};

struct QUENDERWICK_EXPORT ColorSchemeInfo
{
    // 0 single colour, 1 continuous, 2 classified, 3 categorical, 4 true colour, 5 hue and
    // saturation over two datasets.
    int type = 0;
    QVector<int> dataIds;
    QRgb color = 0;
    int bitDepth = 64;
    int fillPattern = 1;
    int lineStyle = 1;
    QVector<QRgb> colors;
    QVector<double> values;
    QVector<ColorClassInfo> classes;
    QVector<ColorCategoryInfo> categories;
};
