#pragma once
// The description of one parameter of a statistical method, shared by the program and every method
// plug-in: the program builds the method's panel from these and names the values in its log.

#include "quenderwick_export.h"

#include "MDatum.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

// The kinds of parameters; a code of ParType_Count or more is invalid.
enum MethodParameterType : int {
    ParType_Bool = 0,
    ParType_Decimal = 1,
    ParType_Integer = 2,
    ParType_String = 3,
    ParType_Distance = 4,
    ParType_Geography = 5,
    ParType_Dataset = 6,
    ParType_Time = 7,
    ParType_TimeStep = 8,
    ParType_ComboBox = 9,
    ParType_SpatialWeightSet = 10,
    ParType_Directory = 11,
    ParType_InputFile = 12,
    ParType_OutputFile = 13,
    ParType_EditableList = 14,
    ParType_CheckableComboBox = 15,
    ParType_VariogramModel = 16,
    ParType_NeutralModel = 17,
    ParType_Count = 18
};

// One data requirement of a geography, dataset or randomization-scheme parameter. The program
// applies only records of kind 1; text and value are the plug-in's own.
struct QUENDERWICK_EXPORT ParameterDataFilter
{
    int kind = 1;
    QString text;
    MDatum value;
    int dataType = 0;
    int realizationType = 0;
    int geoType = 0;
};

struct QUENDERWICK_EXPORT MethodParameterInfo
{
    // The time role of a time parameter.
    enum Usage : int { StartTime = 0, EndTime = 1, General = 2 };

    MethodParameterInfo(const char* parameterName, int parameterType)
        : name(QString::fromUtf8(parameterName)), type(parameterType)
    {
    }

    QString name;
    int type;
    // Title of the panel page that shows the parameter.
    QString group;
    QVector<int> sameGeoPars;
    QVector<int> diffGeoPars;
    // Parameter index -> the value texts of that parameter for which this one is used; empty: always.
    QMap<int, QSet<QString>> depParValues;
    // The parameters this one refers to; the first one counts.
    QVector<int> assPars;
    QString defaultValue;
    int ltePar = -1;
    int gtePar = -1;
    int ltPar = -1;
    int gtPar = -1;
    QVector<QString> values;
    bool allowChoiceOfNone = false;
    bool showGeoCombo = true;
    QString info;
    int usage = General;
    QString rangeString;
    QVector<ParameterDataFilter> dataFilters;
    int excludeEgo = 1;
    int estimatorType = 0;
};
