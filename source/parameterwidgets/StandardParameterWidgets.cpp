/*
 * Supplies the factory with one builder for each standard parameter type. Register hands the
 * builders over, so it has to run before the factory can make these widgets. Each builder creates
 * its widget as a child of the given page and copies onto it the descriptor fields that its kind
 * uses. The builders keep no state of their own, so the same descriptor can be built again for
 * another page.
 */
#include "StandardParameterWidgets.h"

#include "BoolParameter.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "DecimalParameter.h"
#include "DirectoryParameter.h"
#include "DistanceParameter.h"
#include "EditableListParameter.h"
#include "InputFileParameter.h"
#include "IntegerParameter.h"
#include "NeutralModelParameter.h"
#include "OutputFileParameter.h"
#include "ParameterWidgetFactory.h"
#include "SpatialWeightSetParameter.h"
#include "StringParameter.h"
#include "TimeParameter.h"
#include "TimeStepParameter.h"
#include "VariogramModelParameter.h"

namespace {

// The group comes first and the suffix tells the kind: group "Alpha" with "IntPar" gives
// "AlphaIntPar". Two parameters of the same kind and group therefore get the same object name.
QString Named(const MethodParameterInfo& descriptor, const char* suffix)
{
    return descriptor.group + QLatin1String(suffix);
}

// As with the other builders, the page becomes the Qt parent and so owns the widget; the caller
// must not delete it after the page is gone.
CustomMethodParameter* MakeBool(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new BoolParameter(page);
    widget->setObjectName(Named(descriptor, "BoolPar"));
    widget->setDefaultValue(descriptor.defaultValue);
    return widget;
}

CustomMethodParameter* MakeDecimal(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new DecimalParameter(page);
    widget->setObjectName(Named(descriptor, "DecimalPar"));
    widget->setDefaultValue(descriptor.defaultValue);
    widget->setRangeString(descriptor.rangeString);
    // These tie the value to other parameters, in addition to the fixed range above; the integer
    // builder passes on a range only.
    widget->setLTEParameter(descriptor.ltePar);
    widget->setGTEParameter(descriptor.gtePar);
    return widget;
}

CustomMethodParameter* MakeInteger(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new IntegerParameter(page);
    widget->setObjectName(Named(descriptor, "IntPar"));
    widget->setDefaultValue(descriptor.defaultValue);
    widget->setRangeString(descriptor.rangeString);
    return widget;
}

CustomMethodParameter* MakeString(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new StringParameter(page);
    widget->setObjectName(Named(descriptor, "StrPar"));
    widget->setDefaultValue(descriptor.defaultValue);
    return widget;
}

CustomMethodParameter* MakeDistance(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new DistanceParameter(page);
    widget->setObjectName(Named(descriptor, "DistancePar"));
    widget->setDefaultValue(descriptor.defaultValue);
    widget->setRangeString(descriptor.rangeString);
    return widget;
}

// No default value is passed on: the time widget presets itself from the time span of the
// geography or dataset it follows. The two partners set here are compared strictly, so equal times
// break the relation.
CustomMethodParameter* MakeTime(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new TimeParameter(page);
    widget->setObjectName(Named(descriptor, "TimePar"));
    widget->setLTParameter(descriptor.ltPar);
    widget->setGTParameter(descriptor.gtPar);
    // The descriptor holds a plain number, so it is cast only when it lies within the enum's
    // range; otherwise the widget keeps the usage it was built with.
    if (descriptor.usage >= TimeParameter::StartTime && descriptor.usage <= TimeParameter::General)
        widget->setUsage(TimeParameter::Usage(descriptor.usage));
    return widget;
}

CustomMethodParameter* MakeTimeStep(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new TimeStepParameter(page);
    widget->setObjectName(Named(descriptor, "TimeStepPar"));
    return widget;
}

// Each value's id is its position in the list. Values "a", "b", "c" with default "b" get the ids
// 0, 1, 2 and 1 becomes current. If the default occurs twice the later position wins, and if it is
// not found the current id stays 0.
CustomMethodParameter* MakeEditableList(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new EditableListParameter(page);
    QList<int> ids;
    int current = 0;
    for (int i = 0; i < descriptor.values.size(); ++i) {
        ids.append(i);
        if (descriptor.values[i] == descriptor.defaultValue)
            current = i;
    }
    // The items go in before the current id, which refers to one of them.
    widget->setItems(descriptor.values.toList(), ids);
    widget->setCurrentId(current);
    return widget;
}

CustomMethodParameter* MakeComboBox(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new ComboBoxParameter(page);
    widget->setDefaultValue(descriptor.defaultValue);
    // The values travel as one comma-separated string, so a value must not contain a comma itself.
    widget->setValuesList(QStringList(descriptor.values.toList()).join(QLatin1Char(',')));
    return widget;
}

// Flattens the entries into alternating names and states. "Red,on" and "Blue" become
// "Red,on,Blue,off": an entry without a state counts as off, and parts after the second are
// dropped. This keeps exactly two fields per entry, so the pairs cannot shift.
CustomMethodParameter* MakeCheckableComboBox(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new CheckableComboBoxParameter(page);
    QStringList flat;
    for (const QString& entry : descriptor.values) {
        const QStringList parts = entry.split(QLatin1Char(','));
        // split returns at least one part even for an empty entry, so parts[0] exists.
        flat << parts[0] << (parts.size() > 1 ? parts[1] : QStringLiteral("off"));
    }
    widget->setValuesList(flat.join(QLatin1Char(',')));
    return widget;
}

// The same- and different-geography partners of the geography-choosing kinds.
void SetPartners(GeographyParameter* widget, const MethodParameterInfo& descriptor)
{
    // The accessor returns a reference, so this assignment replaces the widget's own set. Turning
    // the list into a set also drops duplicate ids.
    widget->sameGeographyIds() = QSet<int>(descriptor.sameGeoPars.cbegin(), descriptor.sameGeoPars.cend());
    widget->differentGeographyIds() = QSet<int>(descriptor.diffGeoPars.cbegin(), descriptor.diffGeoPars.cend());
}

CustomMethodParameter* MakeGeography(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new GeographyParameter(page);
    SetPartners(widget, descriptor);
    // The first filter of kind 1 decides and the loop stops there; the dataset and neutral model
    // builders go through all filters, so there a later one is applied over an earlier one.
    for (const ParameterDataFilter& filter : descriptor.dataFilters)
        if (filter.kind == 1) {
            widget->setGeoType(filter.geoType);
            break;
        }
    return widget;
}

CustomMethodParameter* MakeDataset(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new DatasetParameter(page);
    SetPartners(widget, descriptor);
    for (const ParameterDataFilter& filter : descriptor.dataFilters)
        if (filter.kind == 1) {
            widget->setGeoType(filter.geoType);
            widget->setDataType(filter.dataType);
            widget->setRealizationType(filter.realizationType);
        }
    widget->setAllowChoiceOfNone(descriptor.allowChoiceOfNone);
    widget->setShowGeoCombo(descriptor.showGeoCombo);
    return widget;
}

CustomMethodParameter* MakeNeutralModel(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new NeutralModelParameter(page);
    SetPartners(widget, descriptor);
    for (const ParameterDataFilter& filter : descriptor.dataFilters)
        if (filter.kind == 1) {
            widget->setGeoType(filter.geoType);
            widget->setDataType(filter.dataType);
        }
    widget->setShowGeoCombo(descriptor.showGeoCombo);
    // The realization type is fixed for neutral models, so a filter's own realization type is not
    // read above.
    widget->setRealizationType(DatasetParameter::RealizationType_Multiple);
    return widget;
}

CustomMethodParameter* MakeWeightSet(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new SpatialWeightSetParameter(page);
    // Only the lowest bit counts: 0 or 2 requires the ego, 1 or 3 does not. The widget then lists
    // just the sets whose ego flag matches.
    widget->setRequiresEgo(!(descriptor.excludeEgo & 1));
    return widget;
}

CustomMethodParameter* MakeVariogramModel(QWidget* page, const MethodParameterInfo& descriptor)
{
    auto* widget = new VariogramModelParameter(page);
    widget->setEstimatorType(descriptor.estimatorType);
    return widget;
}

} // namespace

// A type has to be registered here to get its builder; a new standard type needs both a Make
// function, or a lambda, and a line in this list.
void StandardParameterWidgets::Register()
{
    ParameterWidgetFactory::Register(ParType_Bool, MakeBool);
    ParameterWidgetFactory::Register(ParType_Decimal, MakeDecimal);
    ParameterWidgetFactory::Register(ParType_Integer, MakeInteger);
    ParameterWidgetFactory::Register(ParType_String, MakeString);
    ParameterWidgetFactory::Register(ParType_Distance, MakeDistance);
    ParameterWidgetFactory::Register(ParType_Geography, MakeGeography);
    ParameterWidgetFactory::Register(ParType_Dataset, MakeDataset);
    ParameterWidgetFactory::Register(ParType_Time, MakeTime);
    ParameterWidgetFactory::Register(ParType_TimeStep, MakeTimeStep);
    ParameterWidgetFactory::Register(ParType_ComboBox, MakeComboBox);
    ParameterWidgetFactory::Register(ParType_SpatialWeightSet, MakeWeightSet);
    // The directory and file widgets take nothing from the descriptor, but the lambdas keep the
    // parameter to match the signature of the other builders.
    ParameterWidgetFactory::Register(ParType_Directory,
                                     [](QWidget* page, const MethodParameterInfo&) -> CustomMethodParameter* {
                                         return new DirectoryParameter(page);
                                     });
    ParameterWidgetFactory::Register(ParType_InputFile,
                                     [](QWidget* page, const MethodParameterInfo&) -> CustomMethodParameter* {
                                         return new InputFileParameter(page);
                                     });
    ParameterWidgetFactory::Register(ParType_OutputFile,
                                     [](QWidget* page, const MethodParameterInfo&) -> CustomMethodParameter* {
                                         return new OutputFileParameter(page);
                                     });
    ParameterWidgetFactory::Register(ParType_EditableList, MakeEditableList);
    ParameterWidgetFactory::Register(ParType_CheckableComboBox, MakeCheckableComboBox);
    ParameterWidgetFactory::Register(ParType_VariogramModel, MakeVariogramModel);
    ParameterWidgetFactory::Register(ParType_NeutralModel, MakeNeutralModel);
}
