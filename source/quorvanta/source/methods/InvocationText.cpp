/*
 * Writes the text record of a method call: a heading with the method's name and the time, then a
 * "name = value" line for each active parameter. Build walks the parameters, IsActive decides from
 * the texts of other parameters whether one applies, and ValueText formats the value by its type.
 * Ids are turned into names through the controller while the text is built, and an object that is
 * not found appears as the unspecified mark. The values must be parallel to the method's
 * parameters, since one index serves both.
 */
#include "methods/InvocationText.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "ParameterText.h"
#include "methods/MethodCallTrap.h"
#include "velt_error.h"

namespace {

constexpr const char* dateFormat = "d MMM yyyy";
constexpr const char* timeFormat = "hh:mm:ss";

MGeoData* Geography(const ControllerBase* controller, qint64 id)
{
    // The range is checked before the cast to int, which would otherwise turn 4294967297 into 1
    // and find a different geography.
    if (!controller || id < 0 || id > 0x7fffffff)
        return nullptr;
    return controller->GetGeoData().value(int(id), nullptr);
}

TimeStep StepOf(const MethodParameter& value)
{
    TimeStep step;
    step.years = value.timeStep[0];
    step.months = value.timeStep[1];
    step.days = value.timeStep[2];
    step.hours = value.timeStep[3];
    step.minutes = value.timeStep[4];
    step.seconds = value.timeStep[5];
    step.numericStep = value.timeStep[6];
    step.exact = value.timeStep[7] != 0;
    return step;
}

// The geography that the descriptor's first associated parameter names; null without one.
MGeoData* AssociatedGeography(const StatsMethodInfo& method, const MethodParameterInfo& info,
                              const QVector<MethodParameter>& values, const ControllerBase* controller)
{
    // An empty list gives -1 and so no geography.
    const int a = info.assPars.value(0, -1);
    if (a < 0 || a >= values.size() || a >= method.parameters.size())
        return nullptr;
    // A dataset id carries its geography above the low 16 bits: 196613 = 3 * 65536 + 5 belongs to
    // geography 3. A negative id stays negative after the shift and finds nothing.
    const qint64 id = method.parameters[a].type == ParType_Geography ? values[a].integer : values[a].integer >> 16;
    return Geography(controller, id);
}

QString DatasetText(qint64 value, const ControllerBase* controller)
{
    if (value < 0)
        return QStringLiteral("none");
    MGeoData* geography = Geography(controller, value >> 16);
    // The upper bound is needed although Geography checks its own id: 4294967301 >> 16 is 65536,
    // which passes there, while the cast to int would cut the value to dataset 5.
    if (!geography || value > 0x7fffffff || !geography->GetDataSource()->GetDataset(int(value)))
        return InvocationText::Unspecified();
    return ParameterText::Escaped(geography->GetName() + QStringLiteral(": ")
                                  + geography->GetDataSource()->GetDisplayName(int(value)));
}

QString VariogramModelText(qint64 value, const ControllerBase* controller)
{
    // The upper 32 bits are the dataset and the lower 32 the model: (196613 << 32) + 2 is model 2
    // of dataset 196613. A negative dataset means a model that the controller holds itself, so
    // -4294967294 splits into dataset -1 and model 2.
    const qint32 dataset = qint32(value >> 32);
    const qint32 modelId = qint32(value & 0xffffffff);
    VariogramModel model;
    bool found = false;
    if (dataset >= 0) {
        MGeoData* geography = Geography(controller, dataset >> 16);
        const MDataset* data = geography ? geography->GetDataSource()->GetDataset(dataset) : nullptr;
        found = data && data->GetVariogramModel(modelId, model);
    } else {
        found = controller && controller->GetNonConVariogramModel(modelId, model);
    }
    return found ? ParameterText::Escaped(model.name) : InvocationText::Unspecified();
}

QString ValueText(const StatsMethodInfo& method, int i, const QVector<MethodParameter>& values,
                  const ControllerBase* controller)
{
    // The index is not checked here; Build has compared the two sizes.
    const MethodParameterInfo& info = method.parameters[i];
    const MethodParameter& value = values[i];
    switch (info.type) {
    case ParType_Bool:
    case ParType_String:
    case ParType_ComboBox:
    case ParType_Directory:
    case ParType_InputFile:
    case ParType_OutputFile:
    case ParType_CheckableComboBox: return ParameterText::Escaped(value.text);
    case ParType_Decimal:
    // Six significant digits, so 1234567 is written as 1.23457e+06.
    case ParType_Distance: return QString::number(value.decimal, 'g', 6);
    case ParType_Integer: return QString::number(value.integer);
    case ParType_Geography: {
        MGeoData* geography = Geography(controller, value.integer);
        return geography ? ParameterText::Escaped(geography->GetName()) : InvocationText::Unspecified();
    }
    case ParType_Dataset:
    case ParType_NeutralModel: return DatasetText(value.integer, controller);
    case ParType_Time: {
        // Without an associated parameter the value is read as date and time; otherwise the
        // geography it belongs to formats it.
        if (info.assPars.isEmpty())
            return TimeAPI::TimeToString(value.integer, DateAndTime, dateFormat, timeFormat);
        MGeoData* geography = AssociatedGeography(method, info, values, controller);
        return geography ? geography->TimeToString(value.integer, dateFormat, timeFormat)
                         : InvocationText::Unspecified();
    }
    case ParType_TimeStep: {
        if (info.assPars.isEmpty())
            return TimeAPI::TimeStepToString(StepOf(value), DateAndTime);
        MGeoData* geography = AssociatedGeography(method, info, values, controller);
        return geography ? geography->TimeStepToString(StepOf(value)) : InvocationText::Unspecified();
    }
    case ParType_SpatialWeightSet: {
        MGeoData* geography = AssociatedGeography(method, info, values, controller);
        const AdjacencySet* set = geography && value.integer >= 0 && value.integer <= 0x7fffffff
                                      ? geography->GetSpatialWeightSet(int(value.integer))
                                      : nullptr;
        return set ? ParameterText::Escaped(set->GetName()) : InvocationText::Unspecified();
    }
    case ParType_EditableList:
        // The value is an index into the descriptor's list, checked before it is cut to int.
        if (value.integer < 0 || value.integer >= info.values.size())
            return InvocationText::Unspecified();
        return ParameterText::Escaped(info.values[int(value.integer)]);
    case ParType_VariogramModel: return VariogramModelText(value.integer, controller);
    default: VELT_FAIL("Invalid parameter type");
    }
}

} // namespace

namespace {

// depth bounds the walk, so that descriptors whose dependencies form a cycle end as inactive.
bool IsActive(const StatsMethodInfo& method, int index, const QVector<MethodParameter>& values, int depth)
{
    // Without a cycle, a chain through n parameters reaches depth n - 1 at most, so this limit
    // cuts no valid chain.
    if (index < 0 || index >= method.parameters.size() || depth > method.parameters.size())
        return false;
    const QMap<int, QSet<QString>>& dependencies = method.parameters[index].depParValues;
    // Every dependency must hold, and the parameter depended on must be active itself: if C needs
    // B and B needs A, a text of A that B does not accept makes both B and C inactive. A parameter
    // without dependencies is active.
    for (auto it = dependencies.cbegin(); it != dependencies.cend(); ++it) {
        // The key is checked against the values here, and a negative one is refused by the
        // recursive call, before it is used as an index below.
        if (it.key() >= values.size() || !IsActive(method, it.key(), values, depth + 1))
            return false;
        if (!it.value().contains(values[it.key()].text))
            return false;
    }
    return true;
}

} // namespace

bool InvocationText::IsParameterActive(const StatsMethodInfo& method, int index, const QVector<MethodParameter>& values)
{
    return IsActive(method, index, values, 0);
}

QString InvocationText::Build(const StatsMethodInfo& method, const QVector<MethodParameter>& values,
                              const ControllerBase* controller)
{
    // Lists of different length cannot be matched by index, so the result is empty.
    if (values.size() != method.parameters.size())
        return QString();
    // Both texts go in with one arg call, so a "%2" inside the method's name is not replaced by
    // the time.
    QString text = QStringLiteral("Created by %1 method on %2\n").arg(method.name, MethodCallTrap::Now());
    for (int i = 0; i < values.size(); ++i) {
        // Checked before the activity test, so an invalid type is reported for an inactive
        // parameter too.
        if (method.parameters[i].type < 0 || method.parameters[i].type >= ParType_Count)
            VELT_FAIL("Invalid parameter type");
        if (!IsParameterActive(method, i, values))
            continue;
        text += QLatin1Char(' ') + ParameterText::Escaped(method.parameters[i].name) + QStringLiteral(" = ")
                + ValueText(method, i, values, controller) + QLatin1Char('\n');
    }
    return text;
}

// This is markup itself, so callers return it without the escaping that names get.
QString InvocationText::Unspecified() { return QStringLiteral("<font color=\"red\">[unspecified]</font>"); }
