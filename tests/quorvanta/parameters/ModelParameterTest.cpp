// The spatial-weight-set and variogram-model parameters: what they list for the chosen geography
// or dataset, their define buttons, composite ids, notifications, descriptions and XML.

#include "ChooseItem.h"
#include "DatasetParameter.h"
#include "DefinitionDialogs.h"
#include "ProjectFixture.h"
#include "ShellApplication.h"
#include "SpatialWeightSetParameter.h"
#include "VariogramModelParameter.h"
#include "WidgetPanel.h"

#include <QDomDocument>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>

namespace {

// Drives each parameter widget beside a dataset parameter, the way a method panel would, and
// checks what it offers, announces and saves. Pair builds the two widgets and links them by id;
// nothing is filled until Start passes the fixture project on, so a test can alter the project or
// the widget first. Choosing a geography in the dataset widget then refills the widget under test.
// Changes from outside arrive through the list's or the widget's changed-methods, and lambdas
// connected to the list's define signals play the part of the dialogs. The environment object is
// registered during static initialization, before any test runs, and googletest takes ownership of
// it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Compared as a whole with getValueString, markup included. It means that a partner exists but
// nothing is chosen yet; a widget with no partner at all reads *invalid* instead.
const QString unspecified = QStringLiteral("<font color=\"red\">*unspecified*</font>");

// A dataset parameter (id 0) and the widget under test (id 1) that follows it.
template <class Widget>
class Pair : public WidgetPanel
{
public:
    // The link is made by id, so the "0" must match the id the dataset parameter is added under.
    // Passing false leaves the widget without a partner, for the case where it can never get a
    // value.
    explicit Pair(bool associated = true)
    {
        dataset = Add<DatasetParameter>(0);
        widget = Add<Widget>(1);
        if (associated)
            widget->setAssParIdsList(QStringLiteral("0"));
    }
    // Kept apart from the constructor so that tests can set estimators, remove a weight set or
    // replace the whole project before the panel reads it.
    void Start()
    {
        Initialize(project.geographies, project.datasets, project.nonConditional);
        list.show();
    }

    // Every Pair holds a project of its own, so changes in one panel do not reach a second or
    // third panel in the same test.
    ProjectFixture project;
    DatasetParameter* dataset;
    Widget* widget;
};

// Formatter handed to getModelDescription. It ignores the time format and prints the raw numbers,
// so the expected text does not depend on date formatting: start 0 and end 86400 give "[0,
// 86400)".
bool IntervalText(TimeFormat, const Interval& interval, QString& text)
{
    text = QStringLiteral("[%1, %2)").arg(interval.startTime).arg(interval.endTime);
    return true;
}

} // namespace

TEST(WeightSetParameters, OnlySetsWithTheEgoSettingAndNoClustersAreListed)
{
    Pair<SpatialWeightSetParameter> panel;
    panel.Start();
    // No geography is chosen yet, so there is a partner but no list to choose from.
    EXPECT_EQ(panel.widget->getValueString(), unspecified);
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Wells"));
    // Neither the ego set nor the set with id (1, 1), which the restore test below shows to be
    // refused, appears here.
    EXPECT_EQ(Entries(panel.widget->weightSetCombo()), (QStringList { "Five nearest", "Ten nearest" }));
    ChooseItem(panel.widget->weightSetCombo(), QStringLiteral("Ten nearest"));
    // The method receives the id of the set, not its position in the combo box.
    EXPECT_EQ(panel.widget->getMethodParameter().integer, ProjectFixture::Id(1, 4));
    // The spies start after the first choices, so they count only what the ego switch causes.
    QSignalSpy changed(panel.widget, &CustomMethodParameter::parameterChanged);
    QSignalSpy weightSet(panel.widget, &SpatialWeightSetParameter::weightSetChanged);
    // The chosen "Ten nearest" has no ego and drops out of the list. The remaining set takes its
    // place, which is a real change of value and is announced once by each signal.
    panel.widget->setRequiresEgo(true);
    EXPECT_EQ(Entries(panel.widget->weightSetCombo()), QStringList { "Five nearest with ego" });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(weightSet.count(), 1);
    // Another geography: its own sets, the first one chosen.
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Counties"));
    // Ego is still required and Counties has no such set, so the list is empty until the
    // requirement is lifted.
    EXPECT_EQ(panel.widget->weightSetCombo()->count(), 0);
    panel.widget->setRequiresEgo(false);
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Queen"));
}

TEST(WeightSetParameters, TheDefineButtonNeedsAGeographyThatIsNoLineAndNoDummy)
{
    // The availability belongs to DefinitionDialogs, not to a panel, so it is set before the panel
    // is built and taken back at the end.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::WeightSet, true);
    Pair<SpatialWeightSetParameter> panel;
    panel.Start();
    struct Case
    {
        const char* geography;
        bool enabled;
    };
    // The order matters at the end: the loop leaves Counties chosen, and the clicks below count on
    // its single set, "Queen", and its id 2.
    const Case cases[] = {
        { "<select>", false }, { "Wells", true }, { "Roads", false }, { "Grid", false }, { "Counties", true }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geography);
        ChooseItem(panel.dataset->geographyCombo(), QString::fromUtf8(c.geography));
        EXPECT_EQ(panel.widget->defineButton()->isEnabled(), c.enabled);
    }
    // A set made through the button is chosen; a cancelled dialog changes nothing.
    bool create = false;
    // One entry per click: the geography, the ego setting and the third flag of the signal, in the
    // order the signal passes them.
    QList<std::tuple<int, bool, bool>> asked;
    // Stands in for the application's dialog. It runs inside the click, so the checks can follow
    // directly without waiting for events.
    QObject::connect(&panel.list, &ParameterList::defineNewSpatialWeightSet, [&](int geography, bool ego, bool choice) {
        asked.append({ geography, ego, choice });
        // Returning without a call to weightSetsChanged is all the panel sees of a cancelled
        // dialog.
        if (!create)
            return;
        // A copy is extended and announced; the fixture's own geography keeps only its first set.
        GeoProps counties = panel.project.geographies[1];
        counties.weightSets.insert(ProjectFixture::Id(2, 2),
                                   ProjectFixture::WeightSet(ProjectFixture::Id(2, 2), "Rook", false, false));
        panel.list.weightSetsChanged(counties);
    });
    // Created after the loop over the geographies, whose choices would otherwise be counted too.
    QSignalSpy weightSet(panel.widget, &SpatialWeightSetParameter::weightSetChanged);
    QTest::mouseClick(panel.widget->defineButton(), Qt::LeftButton);
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Queen"));
    EXPECT_EQ(weightSet.count(), 0);
    // From here the handler adds "Rook". The widget has to tell a set that answers its own button
    // from one that merely turns up, and choose the former.
    create = true;
    QTest::mouseClick(panel.widget->defineButton(), Qt::LeftButton);
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Rook"));
    EXPECT_EQ(weightSet.count(), 1);
    // An assertion, because the next line indexes the second entry. The cancelled click is counted
    // as well: the request is sent before its outcome is known.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], std::make_tuple(2, false, false));
    // Withdrawn before the next panel is built. Wells enabled the button in the table above, so
    // only the missing dialog can keep it off there.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::WeightSet, false);

    // Without the application's dialog the button stays off.
    Pair<SpatialWeightSetParameter> later;
    later.Start();
    ChooseItem(later.dataset->geographyCombo(), QStringLiteral("Wells"));
    EXPECT_FALSE(later.widget->defineButton()->isEnabled());
}

TEST(WeightSetParameters, WithoutAPartnerOrAGeographyThereIsNoValue)
{
    // Without an associated parameter the widget has no source for a geography, whatever the
    // project holds.
    Pair<SpatialWeightSetParameter> alone(false);
    alone.Start();
    EXPECT_EQ(alone.widget->getValueString(), QStringLiteral("<font color=\"red\">*invalid*</font>"));
    EXPECT_FALSE(alone.widget->isValid());
    // A widget without a value is still written, with id 0 and marked as not specified, rather
    // than left out of the XML.
    const QString xml = alone.list.getSettingsXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("weightset_id=\"0\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("type=\"10\" specified=\"0\""))
                || xml.contains(QStringLiteral("specified=\"0\"")));

    Pair<SpatialWeightSetParameter> panel;
    panel.Start();
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Wells"));
    // Wells has been chosen by now, so the count covers only the calls made directly on the widget
    // below.
    QSignalSpy changed(panel.widget, &CustomMethodParameter::parameterChanged);
    // A new name for a geography changes nothing; the chosen one leaving empties the list quietly.
    panel.widget->geographiesChanged(panel.project.geographies[0], {}, 2);
    // Both sets are still there: with action 2 the list is not emptied.
    EXPECT_EQ(panel.widget->weightSetCombo()->count(), 2);
    // Action 1 on the chosen geography removes its sets at once. No parameterChanged follows from
    // this widget, as the count of 0 shows.
    panel.widget->geographiesChanged(panel.project.geographies[0], {}, 1);
    EXPECT_EQ(panel.widget->weightSetCombo()->count(), 0);
    EXPECT_EQ(changed.count(), 0);
    // No expectation follows these two calls: they only have to run through, one with a geography
    // made up on the spot and one with action 3.
    panel.widget->geographiesChanged(ProjectFixture::Geography(-4, "Ghost", 1, DateOnly), {}, 0);
    panel.widget->geographiesChanged(panel.project.geographies[0], {}, 3);
}

TEST(WeightSetParameters, RestoreAndPresetsSelectListedSetsOnly)
{
    Pair<SpatialWeightSetParameter> panel;
    panel.Start();
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Wells"));
    // restoreValue returns true when the id is among the listed sets, and selects it.
    EXPECT_TRUE(
        panel.widget->restoreValue(Element(QStringLiteral("weightset_id=\"%1\"").arg(ProjectFixture::Id(1, 4)))));
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Ten nearest"));
    // An id that is not listed is refused, as is a missing attribute, and neither disturbs the
    // current choice.
    EXPECT_FALSE(
        panel.widget->restoreValue(Element(QStringLiteral("weightset_id=\"%1\"").arg(ProjectFixture::Id(1, 1)))));
    EXPECT_FALSE(panel.widget->restoreValue(Element(QString())));
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Ten nearest"));
    // A disabled widget needs no value, so the same element without an id that failed above is now
    // accepted.
    panel.widget->setParameterEnabled(false);
    EXPECT_TRUE(panel.widget->restoreValue(Element(QString())));
    MethodParameter preset;
    // A preset carries the set's id in the integer field and goes through although the widget is
    // still disabled.
    preset.integer = ProjectFixture::Id(1, 2);
    panel.widget->applyPreset(preset);
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Five nearest"));
}

TEST(VariogramModelParameters, EstimatorsAndPowerStructuresFilterTheList)
{
    Pair<VariogramModelParameter> panel;
    // Estimator types are flags and can be joined. They are set before Start, so the first filling
    // is already filtered.
    panel.widget->setEstimatorType(VariogramModelParameter::EstimatorType_Traditional
                                   | VariogramModelParameter::EstimatorType_Poisson);
    panel.Start();
    EXPECT_EQ(panel.widget->getValueString(), unspecified);
    EXPECT_FALSE(panel.widget->isValid());
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Wells"));
    // "Standardized" is filtered out by its estimator; "Power" is missing too, because power
    // structures are not allowed until setCanUsePowerModels.
    EXPECT_EQ(Entries(panel.widget->modelCombo()), (QStringList { "Traditional", "Poisson" }));
    QSignalSpy changed(panel.widget, &CustomMethodParameter::parameterChanged);
    QSignalSpy model(panel.widget, &VariogramModelParameter::modelChanged);
    // Sets the flags by the name of their key through Qt's property system. setProperty returns
    // true only for a declared property that takes the value, so a failure here would make the
    // following lists meaningless.
    ASSERT_TRUE(panel.widget->setProperty("estimatorType", QStringLiteral("EstimatorType_Standardized")));
    EXPECT_EQ(Entries(panel.widget->modelCombo()), QStringList { "Standardized" });
    // The chosen "Traditional" left the list, so the replacement is announced, once by each
    // signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.count(), 1);
    panel.widget->setEstimatorType(VariogramModelParameter::EstimatorType_Traditional);
    EXPECT_EQ(Entries(panel.widget->modelCombo()), QStringList { "Traditional" });
    // "Power" passes the same estimator filter as "Traditional"; only the second filter had held
    // it back.
    panel.widget->setCanUsePowerModels(true);
    EXPECT_EQ(Entries(panel.widget->modelCombo()), (QStringList { "Traditional", "Power" }));
    // Composite ids: the dataset in the upper 32 bits, the model in the lower.
    ChooseItem(panel.widget->modelCombo(), QStringLiteral("Power"));
    // Model ids are counted per dataset, so the number given to the method must name the dataset
    // as well. Here the upper half is the id of dataset (1, 1) and the lower half is model 4.
    const qint64 composite = panel.widget->getMethodParameter().integer;
    EXPECT_EQ(composite >> 32, ProjectFixture::Id(1, 1));
    EXPECT_EQ(composite & 0xffffffff, 4);
    // Dataset -1 stands for the models that belong to no dataset. The result is -4294967296 + 2 =
    // -4294967294: a negative dataset id makes the whole composite id negative, which tells these
    // models apart.
    EXPECT_EQ(VariogramModelParameter::CompositeId(-1, 2), -(qint64(1) << 32) + 2);
    EXPECT_LT(VariogramModelParameter::CompositeId(-1, 2), 0);
}

TEST(VariogramModelParameters, NonConditionedListsEveryModelWithTheNonConditionalFirst)
{
    DefinitionDialogs::SetAvailable(DefinitionDialogs::VariogramModel, true);
    Pair<VariogramModelParameter> panel;
    // Lifts the estimator filter, so that what is missing from the list below is missing for
    // another reason: "Power", still held back by its structure.
    panel.widget->setEstimatorType(VariogramModelParameter::EstimatorType_Any);
    panel.Start();
    EXPECT_FALSE(panel.widget->defineButton()->isEnabled()); // no dataset chosen
    // No geography has been chosen, yet the list fills: in this mode the models do not depend on
    // the dataset widget.
    panel.widget->setNonConditioned(true);
    EXPECT_EQ(Entries(panel.widget->modelCombo()),
              (QStringList { "Regional", "Traditional", "Standardized", "Poisson" }));
    // The combo box keeps the composite id as item data. Its sign shows that the first entry is
    // the non-conditional model.
    EXPECT_LT(panel.widget->modelCombo()->itemData(0).toLongLong(), 0);
    // The button no longer needs a chosen dataset, since a model can now be made without one.
    EXPECT_TRUE(panel.widget->defineButton()->isEnabled());
    QList<int> asked;
    QObject::connect(&panel.list, &ParameterList::defineNewVariogramModel, [&](int dataset) { asked.append(dataset); });
    QTest::mouseClick(panel.widget->defineButton(), Qt::LeftButton);
    // With no dataset to name, the request carries -1, the same dataset id the composite ids use
    // for non-conditional models.
    EXPECT_EQ(asked, QList<int> { -1 });
    DefinitionDialogs::SetAvailable(DefinitionDialogs::VariogramModel, false);
}

TEST(VariogramModelParameters, ANewModelIsListedAndTheChoiceStays)
{
    DefinitionDialogs::SetAvailable(DefinitionDialogs::VariogramModel, true);
    Pair<VariogramModelParameter> panel;
    panel.Start();
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Wells"));
    // A choice other than the first entry, so that a list rebuilt with its first entry selected
    // would be noticed.
    ChooseItem(panel.widget->modelCombo(), QStringLiteral("Standardized"));
    EXPECT_TRUE(panel.widget->defineButton()->isEnabled());
    // Plays the dialog: takes the dataset by the id in the signal, adds model 9 and announces the
    // result before the click returns.
    QObject::connect(&panel.list, &ParameterList::defineNewVariogramModel, [&](int dataset) {
        DatasetProps arsenic = panel.project.datasets[1][dataset];
        arsenic.variogramModels.insert(9, ProjectFixture::Model(9, "Fitted", 0));
        panel.list.variogramModelsChanged(arsenic);
    });
    // A model made elsewhere, with no request from this widget. It must be listed without taking
    // over the choice.
    DatasetProps arsenic = panel.project.datasets[1][ProjectFixture::Id(1, 1)];
    arsenic.variogramModels.insert(7, ProjectFixture::Model(7, "Elsewhere made", 1));
    // The handler above starts from the project's copy, so this dataset is stored back first;
    // otherwise the later announcement would lack model 7.
    panel.project.datasets[1][arsenic.id] = arsenic;
    QSignalSpy changed(panel.widget, &CustomMethodParameter::parameterChanged);
    // The list is rebuilt around the chosen model, and since the value stays the same nothing is
    // announced.
    panel.list.variogramModelsChanged(arsenic);
    EXPECT_EQ(Entries(panel.widget->modelCombo()),
              (QStringList { "Traditional", "Standardized", "Poisson", "Elsewhere made" }));
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Standardized"));
    EXPECT_EQ(changed.count(), 0);
    QSignalSpy model(panel.widget, &VariogramModelParameter::modelChanged);
    // The same kind of announcement as before, but in answer to the button: this time the new
    // model is chosen.
    QTest::mouseClick(panel.widget->defineButton(), Qt::LeftButton);
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Fitted"));
    EXPECT_EQ(model.count(), 1);
    DefinitionDialogs::SetAvailable(DefinitionDialogs::VariogramModel, false);
}

TEST(VariogramModelParameters, RestoresPresetsAndADyingGeography)
{
    Pair<VariogramModelParameter> panel;
    panel.Start();
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Wells"));
    // Model 3 of dataset (1, 1), which the fixture calls "Poisson".
    const qint64 poisson = VariogramModelParameter::CompositeId(ProjectFixture::Id(1, 1), 3);
    EXPECT_TRUE(panel.widget->restoreValue(Element(QStringLiteral("composite_id=\"%1\"").arg(poisson))));
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Poisson"));
    // An earlier file's model id takes precedence and matches the lower 32 bits.
    EXPECT_TRUE(panel.widget->restoreValue(Element(QStringLiteral("model_id=\"2\" composite_id=\"%1\"").arg(poisson))));
    // Both attributes were present and disagreed, 2 against 3; model 2 was taken.
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Standardized"));
    // A bare 3 has 0 in its upper half, so it names no listed dataset. The composite id is
    // compared as a whole, and the matching lower half is not enough.
    EXPECT_FALSE(panel.widget->restoreValue(Element(QStringLiteral("composite_id=\"3\""))));
    EXPECT_FALSE(panel.widget->restoreValue(Element(QString())));
    // Presets carry the whole composite id.
    MethodParameter preset;
    preset.integer = poisson;
    // "Standardized" was chosen just before, so the check sees a real change back to model 3.
    panel.widget->applyPreset(preset);
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("Poisson"));

    // A dying geography is announced without its datasets: its models leave all the same.
    panel.widget->setNonConditioned(true);
    // Three models of the dataset and "Regional". Asserted because the next step is only telling
    // if there are models to lose.
    ASSERT_EQ(panel.widget->modelCombo()->count(), 4);
    // The empty second argument leaves the widget to work out from the geography alone which
    // models have to go.
    panel.list.geographiesChanged(panel.project.geographies[0], {}, 1);
    // "Regional" belongs to no geography and outlives them all.
    EXPECT_EQ(Entries(panel.widget->modelCombo()), QStringList { "Regional" });
    // The datasets' own notice may still follow for models that are already gone; it only has to
    // run through.
    panel.widget->datasetsChanged(1, {}, 1);
}

TEST(VariogramModelParameters, TheDescriptionNamesEstimatorAndStructures)
{
    // A project prepared apart and copied into the panel before Start, since the panel is filled
    // from it there.
    ProjectFixture project;
    // The last argument selects the estimator; the description prints this 4 as "Poisson".
    VariogramModelProps model = ProjectFixture::Model(5, "Fitted", 4);
    // Stored as an id but described by name: dataset (1, 2) appears as "Depth".
    model.estimatorDatasetId = DataId(ProjectFixture::Id(1, 2));
    model.populationDenominator = 1000;
    VariogramModelAtTProps atT;
    VariogramBasicModelProps nugget;
    // Type 0 is described as a nugget, whose sill is printed under the name "Nugget" and without
    // ranges or azimuth.
    nugget.modelType = 0;
    nugget.sill = 0.5;
    VariogramBasicModelProps exponential;
    // Type 2 is described as exponential, with sill, both ranges and the azimuth.
    exponential.modelType = 2;
    exponential.sill = 2.5;
    exponential.minRange = 100;
    exponential.maxRange = 200;
    // Held in radians and printed in degrees: pi/4 becomes 45.
    exponential.azimuth = M_PI / 4;
    atT.structures = { nugget, exponential };
    // One entry per time interval, and each gets its own heading. The brackets in the expected
    // heading come from IntervalText, not from the two flags here.
    model.models.insert(TimeStamp(0, 86400, true, false), atT);
    // Replaces all models of the dataset, so "Fitted" is the only entry and is selected as soon as
    // Wells is chosen.
    project.datasets[1][ProjectFixture::Id(1, 1)].variogramModels = { { 5, model } };
    Pair<VariogramModelParameter> panel;
    panel.project = project;
    panel.Start();
    ChooseItem(panel.dataset->geographyCombo(), QStringLiteral("Wells"));
    // The comparison is exact, so indentation, the blank line before the interval and the one
    // after its structures are part of what is fixed here.
    EXPECT_EQ(panel.widget->getModelDescription(&IntervalText), QStringLiteral("Variogram model name: Fitted\n"
                                                                               "Estimator: Poisson\n"
                                                                               "Population dataset: Depth\n"
                                                                               "Population denominator: 1000\n"
                                                                               "\n"
                                                                               "[0, 86400):\n"
                                                                               "  Models:\n"
                                                                               "    Model type: Nugget\n"
                                                                               "        Nugget = 0.5\n"
                                                                               "    Model type: Exponential\n"
                                                                               "        Sill = 2.5\n"
                                                                               "        Minimum range = 100\n"
                                                                               "        Maximum range = 200\n"
                                                                               "        Azimuth = 45 degrees\n"
                                                                               "\n"));
}

TEST(VariogramModelParameters, ChoicesTravelThroughThePanelXml)
{
    Pair<VariogramModelParameter> first;
    first.Start();
    ChooseItem(first.dataset->geographyCombo(), QStringLiteral("Wells"));
    ChooseItem(first.widget->modelCombo(), QStringLiteral("Poisson"));
    const QString xml = first.list.getSettingsXml();
    // The model follows its dataset: the dataset comes first in the text.
    EXPECT_LT(xml.indexOf(QStringLiteral("parameter_index=\"0\"")),
              xml.indexOf(QStringLiteral("parameter_index=\"1\"")));
    // Starts with no geography chosen, so its model list is empty. Restoring works only if the
    // dataset is set first and fills the list in which the model is then looked up.
    Pair<VariogramModelParameter> second;
    second.Start();
    EXPECT_TRUE(second.list.restoreFromXml(xml)) << xml.toStdString();
    EXPECT_EQ(second.widget->getValueString(), QStringLiteral("Poisson"));
    // Both panels use equal fixtures, so the same dataset and model must give the same composite
    // id.
    EXPECT_EQ(second.widget->getMethodParameter().integer, first.widget->getMethodParameter().integer);
}

TEST(WeightSetParameters, TheChoiceTravelsThroughThePanelXml)
{
    Pair<SpatialWeightSetParameter> first;
    first.Start();
    ChooseItem(first.dataset->geographyCombo(), QStringLiteral("Wells"));
    ChooseItem(first.widget->weightSetCombo(), QStringLiteral("Ten nearest"));
    const QString xml = first.list.getSettingsXml();
    Pair<SpatialWeightSetParameter> second;
    second.Start();
    // As with the models, the geography has to be restored before the set can be found.
    EXPECT_TRUE(second.list.restoreFromXml(xml)) << xml.toStdString();
    EXPECT_EQ(second.widget->getValueString(), QStringLiteral("Ten nearest"));
    // The set is gone in another project: the restore reports it.
    Pair<SpatialWeightSetParameter> third;
    // Removed before Start, so the third panel never lists the set that the XML names.
    third.project.geographies[0].weightSets.remove(ProjectFixture::Id(1, 4));
    third.Start();
    EXPECT_FALSE(third.list.restoreFromXml(xml));
    // The geography was still restored and brought its first set with it; the failed lookup leaves
    // that choice standing.
    EXPECT_EQ(third.widget->getValueString(), QStringLiteral("Five nearest"));
}
