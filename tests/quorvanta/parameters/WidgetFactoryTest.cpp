// The widgets the program makes from parameter descriptors, configured by kind.

#include "BoolParameter.h"
#include "ChooseItem.h"
#include "CheckableComboBox.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "DirectoryParameter.h"
#include "DistanceParameter.h"
#include "EditableListParameter.h"
#include "InputFileParameter.h"
#include "IntegerParameter.h"
#include "NeutralModelParameter.h"
#include "OutputFileParameter.h"
#include "ParameterWidgetFactory.h"
#include "ShellApplication.h"
#include "SpatialWeightSetParameter.h"
#include "StandardParameterWidgets.h"
#include "StringParameter.h"
#include "TimeParameter.h"
#include "TimeStepParameter.h"
#include "VariogramModelParameter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

namespace {

// Fills a MethodParameterInfo for each kind of parameter, has the factory build the widget and
// reads the settings back through the widget's own getters. The helper Make registers the standard
// widgets, calls the factory and returns the result typed and owned; Filter builds the data
// filters that the second test needs. Most checks choose values that tell two possible rules
// apart, such as duplicates or several filters of one kind. The ShellApplication is registered
// during static initialization, so googletest sets it up before the first test runs, and
// googletest owns it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The four arguments are plain ints in the order of the assignments below, so a swapped pair still
// compiles and merely describes another filter.
ParameterDataFilter Filter(int kind, int geoType, int dataType, int realizationType)
{
    ParameterDataFilter filter;
    filter.kind = kind;
    filter.geoType = geoType;
    filter.dataType = dataType;
    filter.realizationType = realizationType;
    return filter;
}

// The caller owns the widget. A pointer used as a temporary, as in
// Make<BoolParameter>(simes)->getValueString(), destroys its widget at the end of that statement,
// so tests with several checks keep it in a variable.
template <class Widget>
std::unique_ptr<Widget> Make(const MethodParameterInfo& descriptor)
{
    // Runs on each call, so every test also works alone or in another order; registration
    // therefore has to bear being repeated.
    StandardParameterWidgets::Register();
    CustomMethodParameter* widget = ParameterWidgetFactory::Make(nullptr, descriptor);
    // qobject_cast gives null both for a null widget and for one of another class, so this one
    // check covers both. The type is printed because the same line serves every kind.
    EXPECT_TRUE(qobject_cast<Widget*>(widget)) << descriptor.type;
    return std::unique_ptr<Widget>(static_cast<Widget*>(widget));
}

} // namespace

TEST(WidgetFactory, NumbersTextsAndChoicesTakeTheirDescriptorSettings)
{
    MethodParameterInfo count("Randomizations", ParType_Integer);
    count.group = QStringLiteral("Input");
    count.defaultValue = QStringLiteral("999");
    count.rangeString = QStringLiteral("[9,inf)");
    auto integer = Make<IntegerParameter>(count);
    // The group "Input" comes before the suffix "IntPar"; alpha below sets no group and gets its
    // bare suffix.
    EXPECT_EQ(integer->objectName(), QStringLiteral("InputIntPar"));
    EXPECT_EQ(integer->editor()->text(), QStringLiteral("999"));
    EXPECT_EQ(integer->getRangeString(), QStringLiteral("[9,inf)"));

    MethodParameterInfo alpha("Alpha", ParType_Decimal);
    alpha.defaultValue = QStringLiteral("0.05");
    alpha.ltePar = 3;
    auto decimal = Make<DecimalParameter>(alpha);
    EXPECT_EQ(decimal->objectName(), QStringLiteral("DecimalPar"));
    EXPECT_EQ(decimal->property("LTEParameter").toInt(), 3);
    // An unknown property would read as 0 through toInt(), so -1 shows that the property exists
    // and holds the "no parameter" value.
    EXPECT_EQ(decimal->property("GTEParameter").toInt(), -1);

    MethodParameterInfo simes("Simes", ParType_Bool);
    simes.defaultValue = QStringLiteral("No");
    EXPECT_EQ(Make<BoolParameter>(simes)->getValueString(), QStringLiteral("No"));

    MethodParameterInfo folder("Folder", ParType_String);
    // The %1 has to arrive as it stands; passing the default through QString::arg() on the way
    // would replace it.
    folder.defaultValue = QStringLiteral("Moran(%1)");
    EXPECT_EQ(Make<StringParameter>(folder)->editor()->text(), QStringLiteral("Moran(%1)"));

    MethodParameterInfo correction("Correction", ParType_ComboBox);
    // "None" stands at 0 and 2, and the expected index 2 means that the last match wins; a search
    // that stopped at the first would give 0.
    correction.values = { "None", "BH", "None" };
    correction.defaultValue = QStringLiteral("None");
    auto combo = Make<ComboBoxParameter>(correction);
    EXPECT_EQ(combo->combo()->currentIndex(), 2);

    MethodParameterInfo keep("Keep", ParType_CheckableComboBox);
    // Each value is a label and a state. "p" has no state and counts as off, and the third part of
    // "q,off,extra" is dropped.
    keep.values = { "z,on", "p", "q,off,extra", ",on" };
    auto checks = Make<CheckableComboBoxParameter>(keep);
    EXPECT_EQ(checks->combo()->checkedItems(), QStringList { "z" });
    // The empty label drops out of the flat list "z,on,p,off,q,off,,on", which shifts the pairs:
    // its state "on" becomes a label of its own.
    EXPECT_EQ(Entries(checks->combo()), (QStringList { "z", "p", "q", "on" }));
}

TEST(WidgetFactory, DataChoosingKindsTakeTheirFilters)
{
    MethodParameterInfo geography("Where", ParType_Geography);
    // The filter of kind 2 comes first with geography type 8, so taking the first filter without
    // looking at its kind would fail.
    geography.dataFilters = { Filter(2, 8, 0, 0), Filter(1, 2, 0, 0), Filter(1, 1, 0, 0) };
    geography.sameGeoPars = { 3 };
    EXPECT_EQ(Make<GeographyParameter>(geography)->getGeoType(), 2); // the first filter of kind 1

    MethodParameterInfo dataset("Data", ParType_Dataset);
    // All three values must come from the second filter. The first would give 2, 1795 and 1, and
    // the last, being of kind 0, would give 8, 1 and 2.
    dataset.dataFilters = { Filter(1, 2, 1795, 1), Filter(1, 3, 4, 3), Filter(0, 8, 1, 2) };
    dataset.diffGeoPars = { 0, 4 };
    dataset.allowChoiceOfNone = true;
    dataset.showGeoCombo = false;
    auto datasetWidget = Make<DatasetParameter>(dataset);
    EXPECT_EQ(datasetWidget->getGeoType(), 3); // the last filter of kind 1
    EXPECT_EQ(int(datasetWidget->getDataType()), 4);
    EXPECT_EQ(int(datasetWidget->getRealizationType()), 3);
    EXPECT_TRUE(datasetWidget->getAllowChoiceOfNone());
    EXPECT_FALSE(datasetWidget->getShowGeoCombo());
    EXPECT_EQ(datasetWidget->differentGeographyIds(), (QSet<int> { 0, 4 }));

    MethodParameterInfo scheme("Scheme", ParType_NeutralModel);
    scheme.dataFilters = { Filter(1, 2, 257, 1) };
    auto schemeWidget = Make<NeutralModelParameter>(scheme);
    // The filter says realization type 1 but the widget reports 2: only the data type is taken
    // over from it.
    EXPECT_EQ(int(schemeWidget->getRealizationType()), 2);
    EXPECT_EQ(int(schemeWidget->getDataType()), 257);

    MethodParameterInfo weights("Weights", ParType_SpatialWeightSet);
    // The two settings have opposite senses: with excludeEgo left at its default the ego is not
    // required, with 0 it is.
    EXPECT_FALSE(Make<SpatialWeightSetParameter>(weights)->getRequiresEgo());
    weights.excludeEgo = 0;
    EXPECT_TRUE(Make<SpatialWeightSetParameter>(weights)->getRequiresEgo());

    MethodParameterInfo model("Model", ParType_VariogramModel);
    model.estimatorType = 17;
    EXPECT_EQ(int(Make<VariogramModelParameter>(model)->getEstimatorType()), 17);
}

TEST(WidgetFactory, TimesPathsListsAndDistances)
{
    MethodParameterInfo start("Start", ParType_Time);
    start.group = QStringLiteral("Input");
    start.usage = MethodParameterInfo::StartTime;
    start.ltPar = 4;
    auto time = Make<TimeParameter>(start);
    EXPECT_EQ(time->objectName(), QStringLiteral("InputTimePar"));
    EXPECT_EQ(time->usage(), TimeParameter::StartTime);
    EXPECT_EQ(time->getLTParameter(), 4);
    start.usage = 7; // not a usage: the widget keeps its own
    EXPECT_EQ(Make<TimeParameter>(start)->usage(), TimeParameter::General);

    EXPECT_EQ(Make<TimeStepParameter>(MethodParameterInfo("Step", ParType_TimeStep))->objectName(),
              QStringLiteral("TimeStepPar"));

    MethodParameterInfo radius("Radius", ParType_Distance);
    radius.defaultValue = QStringLiteral("250");
    radius.rangeString = QStringLiteral("(0,inf)");
    auto distance = Make<DistanceParameter>(radius);
    EXPECT_EQ(distance->objectName(), QStringLiteral("DistancePar"));
    EXPECT_EQ(distance->editor()->text(), QStringLiteral("250"));
    EXPECT_EQ(distance->getRangeString(), QStringLiteral("(0,inf)"));

    // For these two kinds the class check inside Make is the whole test.
    Make<DirectoryParameter>(MethodParameterInfo("Folder", ParType_Directory));
    Make<InputFileParameter>(MethodParameterInfo("In", ParType_InputFile));
    auto output = Make<OutputFileParameter>(MethodParameterInfo("Out", ParType_OutputFile));
    // The descriptor sets neither value, so the type and the filter string are what the widget has
    // without settings.
    EXPECT_EQ(output->type(), 11);
    EXPECT_EQ(output->getFilterString(), QStringLiteral("*.txt"));

    MethodParameterInfo models("Models", ParType_EditableList);
    models.values = { "a", "b", "a", "c" };
    models.defaultValue = QStringLiteral("a");
    auto list = Make<EditableListParameter>(models);
    EXPECT_EQ(list->listWidget()->currentRow(), 2); // the last entry equal to the default
    // The method parameter carries the row number, not the text, which matters here because rows 0
    // and 2 both read "a".
    EXPECT_EQ(list->getMethodParameter().integer, 2);
    models.defaultValue = QStringLiteral("none of them");
    // A default that matches no entry selects the first row instead of leaving the list without a
    // current one.
    EXPECT_EQ(Make<EditableListParameter>(models)->listWidget()->currentRow(), 0);
}
