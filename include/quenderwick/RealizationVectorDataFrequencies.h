#pragma once
// How often each distinct value of a vector dataset occurs; only the table of the dataset's data
// type is filled.

#include <QMap>
#include <QString>

struct RealizationVectorDataFrequencies
{
    QMap<int, int> integerFrequencies;
    QMap<double, int> doubleFrequencies;
    QMap<QString, int> stringFrequencies;

    QMap<int, int>* GetIntegerFrequencies() { return &integerFrequencies; }
    QMap<double, int>* GetDoubleFrequencies() { return &doubleFrequencies; }
    QMap<QString, int>* GetStringFrequencies() { return &stringFrequencies; }
};
