#pragma once
// The symbol-scheme request that a method passes with a map request. A default request is a
// single-symbol scheme bound to no dataset.

#include "quenderwick_export.h"

#include "datum.h"

#include <QVector>

struct QUENDERWICK_EXPORT SymbolClassInfo
{
    int symbol = 0;
    double minimum = 0.0;
    double maximum = 0.0;
};

struct QUENDERWICK_EXPORT SymbolCategoryInfo
{
    int symbol = 0;
    QVector<datum> values;
};

struct QUENDERWICK_EXPORT SymbolSchemeInfo
{
    // 0 single symbol, 1 classified, 2 categorical.
    int type = 0;
    int dataId = -1;
    int symbol = 0;
    QVector<SymbolClassInfo> classes;
    QVector<SymbolCategoryInfo> categories;
};
