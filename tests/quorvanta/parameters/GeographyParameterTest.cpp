// The geography, dataset and randomization-scheme parameters: what they list, how partners follow
// each other, what the project's notifications change, presets and their XML.

#include "ChooseItem.h"
#include "DatasetParameter.h"
#include "DefinitionDialogs.h"
#include "IntegerParameter.h"
#include "NeutralModelParameter.h"
#include "ProjectFixture.h"
#include "ShellApplication.h"
#include "WidgetPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Picks entries in the combo boxes, sends the widgets change notifications, and checks the ids,
// value texts and signal counts that follow. ProjectPanel holds the fixture project, and its Start
// hands the geographies and datasets to the widgets, so these are added first. In the
// notifications the last argument is the kind of change: 0 adds, 1 removes, 2 renames. Partners
// are linked by parameter index given as text, and a link works for the side it is set on. Spies
// are made after the choices that prepare a test, so that they count only later changes.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The widgets give this text whenever their choice is not valid; it is compared with its markup.
const QString unspecified = QStringLiteral("<font color=\"red\">*unspecified*</font>");

// A panel over the fixture project, shown so that users can pick entries.
class ProjectPanel : public WidgetPanel
{
public:
    // Call it once the parameters are added, since it fills those in the panel. Presets go to
    // parameters by index, and none are given by default. Showing the list matters too: ChooseItem
    // waits for a visible popup, and some tests check visibility.
    void Start(const QVector<MethodParameter>& presets = {})
    {
        Initialize(project.geographies, project.datasets, project.nonConditional, presets);
        list.show();
    }

    // Public so that tests can build notifications from the same data. Positions and ids differ:
    // geographies[0] is Wells with id 1, geographies[1] is Counties with id 2, while datasets is
    // looked up by geography id.
    ProjectFixture project;
};

} // namespace

TEST(GeographyParameters, GeometryKindsDecideWhatIsListed)
{
    struct Case
    {
        // A bit mask of geometry kinds: 2 is point, 5 is 1 + 4 for line and polygon, 10 is 2 + 8
        // for point and raster, and -1 has every bit set and so lets all through.
        int geoType;
        QStringList entries;
        const char* typesText;
    };
    const Case cases[] = {
        { -1, { "<select>", "Wells", "Counties", "Roads", "Grid" }, "Valid geography types: any" },
        { 2, { "<select>", "Wells" }, "Valid geography types: point" },
        { 5, { "<select>", "Counties", "Roads" }, "Valid geography types: line, polygon" },
        { 10, { "<select>", "Wells", "Grid" }, "Valid geography types: point, raster" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geoType);
        // A new panel for each case, so that no choice or mask carries over.
        ProjectPanel panel;
        auto* widget = panel.Add<GeographyParameter>(0);
        widget->setInfo(QStringLiteral("Where"));
        widget->setGeoType(c.geoType);
        panel.Start();
        EXPECT_EQ(Entries(widget->geographyCombo()), c.entries);
        // The id of an entry is its item data. "<select>" carries -1, the same number the method
        // parameter gives while nothing is chosen.
        EXPECT_EQ(widget->geographyCombo()->itemData(0).toInt(), -1);
        EXPECT_EQ(widget->getValidTypesText(), QString::fromUtf8(c.typesText));
        EXPECT_EQ(widget->toolTip(), QStringLiteral("Where\n") + QString::fromUtf8(c.typesText));
        EXPECT_FALSE(widget->isValid());
        EXPECT_EQ(widget->getValueString(), unspecified);
        EXPECT_EQ(widget->getMethodParameter().integer, -1);
    }
}

// The extra entry is not a geography of the project, so the point filter does not remove it, and
// it stands after those that pass.
TEST(GeographyParameters, TheNewGeographyEntryComesLastAndIsValid)
{
    ProjectPanel panel;
    auto* widget = panel.Add<GeographyParameter>(0);
    widget->setProperty("canChooseNewGeo", true);
    widget->setProperty("newGeoLabel", QStringLiteral("<new point geography>"));
    widget->setGeoType(2);
    panel.Start();
    EXPECT_EQ(Entries(widget->geographyCombo()), (QStringList { "<select>", "Wells", "<new point geography>" }));
    ChooseItem(widget->geographyCombo(), QStringLiteral("<new point geography>"));
    // -2 sets this entry apart from "<select>" with -1, which is why it is valid although no
    // geography stands behind it yet.
    EXPECT_EQ(widget->getGeographyId(), -2);
    EXPECT_TRUE(widget->isValid());
    EXPECT_EQ(widget->getValueString(), QStringLiteral("<new point geography>"));
    // The summary escapes the label.
    EXPECT_TRUE(panel.list.getSettingsText().contains(QStringLiteral("&lt;new point geography&gt;")));
}

TEST(GeographyParameters, NotificationsKeepTheListCurrent)
{
    ProjectPanel panel;
    auto* widget = panel.Add<GeographyParameter>(0);
    panel.Start();
    ChooseItem(widget->geographyCombo(), QStringLiteral("Counties"));
    QSignalSpy changed(widget, &CustomMethodParameter::parameterChanged);
    QSignalSpy geography(widget, &GeographyParameter::geographyChanged);

    // A new name changes the text only.
    GeoProps renamed = panel.project.geographies[1];
    renamed.name = QStringLiteral("Districts");
    widget->geographiesChanged(renamed, {}, 2);
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Districts"));
    // Another geography leaving changes nothing else.
    widget->geographiesChanged(panel.project.geographies[2], {}, 1);
    EXPECT_EQ(Entries(widget->geographyCombo()), (QStringList { "<select>", "Wells", "Districts", "Grid" }));
    // Neither the rename of the chosen geography nor the removal of Roads changes the chosen id,
    // so there is nothing to announce.
    EXPECT_EQ(changed.count(), 0);
    // Notifications the widget cannot place are ignored.
    widget->geographiesChanged(ProjectFixture::Geography(-1, "Ghost", 2, DateOnly), {}, 0);
    widget->geographiesChanged(panel.project.geographies[0], {}, 3);
    EXPECT_EQ(changed.count(), 0);
    // A new geography is listed in id order; the choice stays.
    widget->geographiesChanged(ProjectFixture::Geography(9, "Farms", 2, DateOnly), {}, 0);
    EXPECT_EQ(Entries(widget->geographyCombo()), (QStringList { "<select>", "Wells", "Districts", "Grid", "Farms" }));
    EXPECT_EQ(changed.count(), 0);
    // The chosen geography leaving falls back to "<select>" and says so.
    widget->geographiesChanged(renamed, {}, 1);
    EXPECT_EQ(widget->getGeographyId(), -1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(geography.count(), 1);
}

TEST(GeographyParameters, SameGeographyPartnersFollowEachOtherOnce)
{
    ProjectPanel panel;
    auto* first = panel.Add<GeographyParameter>(0);
    auto* second = panel.Add<GeographyParameter>(1);
    // Both sides name the other, so a change on either one reaches its partner. The count of two
    // changes below shows that the answer does not start another round.
    first->setSameGeoParsList(QStringLiteral("1"));
    second->setSameGeoParsList(QStringLiteral("0"));
    panel.Start();
    QSignalSpy changes(&panel.list, &ParameterList::parameterChanged);
    ChooseItem(first->geographyCombo(), QStringLiteral("Counties"));
    EXPECT_EQ(second->getGeographyId(), 2);
    EXPECT_TRUE(first->isValid());
    EXPECT_TRUE(second->isValid());
    // The user's change and the partner's one answer.
    EXPECT_EQ(changes.count(), 2);
    // A partner at another geography makes the pair invalid until it follows.
    second->setGeographyId(1);
    EXPECT_FALSE(first->isValid());
}

// The widget the user has just changed keeps its choice; the partner goes back to "<select>" if it
// holds the same geography or one with an incompatible time format.
TEST(GeographyParameters, ChoosingTheSameGeographyResetsADifferentGeographyPartner)
{
    ProjectPanel panel;
    auto* first = panel.Add<GeographyParameter>(0);
    auto* second = panel.Add<GeographyParameter>(1);
    first->setDiffGeoParsList(QStringLiteral("1"));
    second->setDiffGeoParsList(QStringLiteral("0"));
    panel.Start();
    ChooseItem(second->geographyCombo(), QStringLiteral("Wells"));
    // Counties is a date and time geography, Wells a date one: compatible, nothing moves.
    ChooseItem(first->geographyCombo(), QStringLiteral("Counties"));
    EXPECT_EQ(second->getGeographyId(), 1);
    EXPECT_TRUE(first->isValid());
    // Grid counts times of day: not compatible with Wells.
    ChooseItem(first->geographyCombo(), QStringLiteral("Grid"));
    EXPECT_EQ(second->getGeographyId(), -1);
    // The same rule in the other direction: Wells does not go with Grid, so this time the first
    // widget is reset.
    ChooseItem(second->geographyCombo(), QStringLiteral("Wells"));
    EXPECT_EQ(first->getGeographyId(), -1);
    // Both would now be at Wells. The time formats agree, but the geography is the same, so the
    // second one gives way.
    ChooseItem(first->geographyCombo(), QStringLiteral("Wells"));
    EXPECT_EQ(second->getGeographyId(), -1);
    EXPECT_EQ(first->getGeographyId(), 1);
    // A static check that needs no widget. Formats 0 and 2 go together in either order; 1 and 2 do
    // not.
    EXPECT_EQ(GeographyParameter::areTimeFormatsCompatible(0, 2), true);
    EXPECT_EQ(GeographyParameter::areTimeFormatsCompatible(2, 0), true);
    EXPECT_EQ(GeographyParameter::areTimeFormatsCompatible(1, 2), false);
}

TEST(DatasetParameters, MasksDecideWhatIsListed)
{
    struct Case
    {
        // The mask is set by property name, and as a variant it may be the name of an enum value
        // or a plain number; the list shows that 1795 selects the same as DataType_Numeric.
        const char* property;
        QVariant value;
        QStringList entries;
        const char* typesTail;
    };
    // Two separate masks are at work. Simulations is missing even with data type 65535, because
    // the realization mask is still at its default; it appears with RealizationType_Multiple
    // alone, and beside the others with 3.
    const Case cases[] = {
        { "dataType",
          QStringLiteral("DataType_Numeric"),
          { "Arsenic", "Depth", "Elevation", "Class" },
          "decimal, integer" },
        { "dataType", 1795, { "Arsenic", "Depth", "Elevation", "Class" }, "decimal, integer" },
        { "dataType", QStringLiteral("DataType_Decimal"), { "Arsenic", "Elevation" }, "decimal" },
        { "dataType", QStringLiteral("DataType_String"), { "Owner" }, "string" },
        { "dataType", 65535, { "Arsenic", "Depth", "Owner", "Elevation", "Class" }, "any" },
        { "realizationType", QStringLiteral("RealizationType_Multiple"), { "Simulations" }, "any" },
        { "realizationType", 3, { "Arsenic", "Depth", "Owner", "Elevation", "Class", "Simulations" }, "any" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        ProjectPanel panel;
        auto* widget = panel.Add<DatasetParameter>(0);
        panel.Start();
        // The geography is chosen before the mask is set, so the mask has to refill a list that is
        // already showing.
        ChooseItem(widget->geographyCombo(), QStringLiteral("Wells"));
        // setProperty returns false for an undeclared property or a value that does not convert;
        // going on would only compare the default list.
        ASSERT_TRUE(widget->setProperty(c.property, c.value));
        EXPECT_EQ(Entries(widget->datasetCombo()), c.entries);
        // Only the end is compared, since the line about geography types comes first.
        EXPECT_TRUE(widget->getValidTypesText().endsWith(QStringLiteral("\nValid data types: ")
                                                         + QString::fromUtf8(c.typesTail)));
        EXPECT_TRUE(widget->isValid());
        // Refilling the list selects its first entry, for example Owner when only strings are
        // allowed.
        EXPECT_EQ(widget->getValueString(), QStringLiteral("Wells: ") + c.entries[0]);
    }
}

TEST(DatasetParameters, NothingToChooseAndTheChoiceOfNone)
{
    ProjectPanel panel;
    auto* widget = panel.Add<DatasetParameter>(0);
    // Counties has a dataset, Rates, but no integer one, so the mask leaves nothing to choose.
    widget->setDataType(DatasetParameter::DataType_Integer);
    panel.Start();
    ChooseItem(widget->geographyCombo(), QStringLiteral("Counties"));
    EXPECT_EQ(Entries(widget->datasetCombo()), QStringList { "<no valid datasets>" });
    // The placeholder is a real entry with the id -1, so the combo box is not empty and yet the
    // widget is invalid.
    EXPECT_EQ(widget->datasetCombo()->itemData(0).toInt(), -1);
    EXPECT_FALSE(widget->isValid());
    EXPECT_EQ(widget->getValueString(), unspecified);
    widget->setAllowChoiceOfNone(true);
    EXPECT_EQ(Entries(widget->datasetCombo()), QStringList { "<none>" });
    EXPECT_TRUE(widget->isValid());
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Counties: none"));
    EXPECT_EQ(widget->getMethodParameter().integer, -1);
    // "<select>" leaves the dataset list empty.
    ChooseItem(widget->geographyCombo(), QStringLiteral("<select>"));
    EXPECT_EQ(widget->datasetCombo()->count(), 0);
    EXPECT_FALSE(widget->isValid());
}

TEST(DatasetParameters, RemovingTheChosenDatasetIsAnnouncedARenameIsNot)
{
    ProjectPanel panel;
    auto* widget = panel.Add<DatasetParameter>(0);
    panel.Start();
    ChooseItem(widget->geographyCombo(), QStringLiteral("Wells"));
    ChooseItem(widget->datasetCombo(), QStringLiteral("Depth"));
    EXPECT_EQ(widget->getMethodParameter().integer, ProjectFixture::Id(1, 2));
    QSignalSpy changed(widget, &CustomMethodParameter::parameterChanged);
    QSignalSpy dataset(widget, &DatasetParameter::datasetChanged);

    // The first index is the geography id, the second the dataset id. Depth is copied, so the
    // fixture keeps its name.
    DatasetProps depth = panel.project.datasets[1][ProjectFixture::Id(1, 2)];
    depth.name = QStringLiteral("Depth (m)");
    widget->datasetsChanged(1, { depth }, 2);
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Wells: Depth (m)"));
    // Arsenic leaves, which is not the chosen dataset, so Depth stays chosen and moves to the top
    // of the list.
    widget->datasetsChanged(1, { panel.project.datasets[1][ProjectFixture::Id(1, 1)] }, 1);
    EXPECT_EQ(Entries(widget->datasetCombo()), (QStringList { "Depth (m)", "Owner", "Elevation", "Class" }));
    widget->datasetsChanged(1, { ProjectFixture::Dataset(ProjectFixture::Id(1, 9), "Nitrate", 1) }, 0);
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Wells: Depth (m)"));
    // Unplaceable notifications are ignored: no datasets, an unknown geography.
    widget->datasetsChanged(1, {}, 1);
    widget->datasetsChanged(77, { depth }, 1);
    // A rename, the removal of another dataset, an addition and two ignored calls: none of them
    // changes the chosen id.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dataset.count(), 0);

    // The chosen dataset itself goes. The first remaining entry takes its place, which is Owner
    // because Arsenic has already left, and both signals are emitted once.
    widget->datasetsChanged(1, { depth }, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dataset.count(), 1);
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Wells: Owner"));
    // Geography notifications: a rename changes the text alone.
    GeoProps renamed = panel.project.geographies[0];
    renamed.name = QStringLiteral("Boreholes");
    widget->geographiesChanged(renamed, {}, 2);
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Boreholes: Owner"));
    EXPECT_EQ(changed.count(), 1);
    // Losing the geography leaves no datasets to fall back on: the widget returns to "<select>"
    // with an empty dataset list and announces one more change.
    widget->geographiesChanged(renamed, {}, 1);
    EXPECT_EQ(widget->getGeographyId(), -1);
    EXPECT_EQ(widget->datasetCombo()->count(), 0);
    EXPECT_EQ(changed.count(), 2);
}

TEST(DatasetParameters, SetDatasetIdAndRestoreByKind)
{
    ProjectPanel panel;
    auto* widget = panel.Add<DatasetParameter>(0);
    panel.Start();
    // The dataset id is enough: the widget finds the geography it belongs to, here Counties. In
    // the same way, -1 clears both lists.
    widget->setDatasetId(ProjectFixture::Id(2, 1));
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Counties: Rates"));
    widget->setDatasetId(-1);
    EXPECT_EQ(widget->getGeographyId(), -1);
    EXPECT_EQ(widget->datasetCombo()->count(), 0);

    // The attributes to restore and the expected result. With the numeric mask, dataset 4 of Wells
    // is listed and dataset 3, a text, is not; geography 8 is not in the project; "x" is not a
    // number.
    const std::pair<QString, bool> cases[] = {
        { QStringLiteral("geography_id=\"1\" dataset_id=\"%1\"").arg(ProjectFixture::Id(1, 4)), true },
        { QStringLiteral("geography_id=\"1\" dataset_id=\"%1\"").arg(ProjectFixture::Id(1, 3)), false }, // text
        { QStringLiteral("geography_id=\"8\" dataset_id=\"1\""), false },
        { QStringLiteral("geography_id=\"x\""), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        widget->setDataType(DatasetParameter::DataType_Numeric);
        EXPECT_EQ(widget->restoreValue(Element(c.first)), c.second);
    }
    // The value of the first case: the three failed restores after it have not touched the choice.
    EXPECT_EQ(widget->getValueString(), QStringLiteral("Wells: Elevation"));
    // A disabled widget accepts any element without applying it. Dataset 99 does not exist, yet
    // the call returns true and emits nothing.
    widget->setParameterEnabled(false);
    QSignalSpy changed(widget, &CustomMethodParameter::parameterChanged);
    EXPECT_TRUE(widget->restoreValue(Element(QStringLiteral("geography_id=\"1\" dataset_id=\"99\""))));
    EXPECT_EQ(changed.count(), 0);
}

TEST(DatasetParameters, DifferentGeographyPartnersGoBackToSelect)
{
    ProjectPanel panel;
    auto* first = panel.Add<DatasetParameter>(0);
    auto* second = panel.Add<DatasetParameter>(1);
    first->setDiffGeoParsList(QStringLiteral("1"));
    second->setDiffGeoParsList(QStringLiteral("0"));
    panel.Start();
    ChooseItem(first->geographyCombo(), QStringLiteral("Wells"));
    // Different geographies with compatible time formats, so the first keeps Wells and its first
    // dataset.
    ChooseItem(second->geographyCombo(), QStringLiteral("Counties"));
    EXPECT_EQ(first->getValueString(), QStringLiteral("Wells: Arsenic"));
    // Now both are at Wells. The second was changed last and wins; the first loses its geography
    // and its datasets.
    ChooseItem(second->geographyCombo(), QStringLiteral("Wells"));
    EXPECT_EQ(first->getGeographyId(), -1);
    EXPECT_EQ(first->datasetCombo()->count(), 0);
    EXPECT_EQ(second->getValueString(), QStringLiteral("Wells: Arsenic"));
}

TEST(DatasetParameters, ASameGeographyPartnerRefreshesTheDatasets)
{
    ProjectPanel panel;
    auto* geography = panel.Add<GeographyParameter>(0);
    auto* dataset = panel.Add<DatasetParameter>(1);
    // Only the dataset side is linked: it follows the geography parameter, which does not follow
    // it.
    dataset->setSameGeoParsList(QStringLiteral("0"));
    // With its own geography list hidden, the widget gets its geography from the partner.
    dataset->setShowGeoCombo(false);
    panel.Start();
    EXPECT_FALSE(dataset->geographyCombo()->isVisible());
    // No geography is chosen yet, so the dataset list may be hidden as long as it is empty.
    EXPECT_TRUE(dataset->datasetCombo()->isVisible() || dataset->datasetCombo()->count() == 0);
    ChooseItem(geography->geographyCombo(), QStringLiteral("Counties"));
    EXPECT_EQ(dataset->getValueString(), QStringLiteral("Counties: Rates"));
    EXPECT_TRUE(dataset->datasetCombo()->isVisible());
    // Following the partner refills and shows the datasets, but must not bring back the geography
    // list.
    EXPECT_FALSE(dataset->geographyCombo()->isVisible());
}

TEST(DatasetParameters, PresetsOfDatasetsAndRandomizationSchemes)
{
    ProjectPanel panel;
    auto* dataset = panel.Add<DatasetParameter>(0);
    auto* scheme = panel.Add<NeutralModelParameter>(1);
    auto* geography = panel.Add<GeographyParameter>(2);
    // One preset for each parameter, at the same index, with its unset flag cleared in the loop
    // below.
    QVector<MethodParameter> presets(3);
    for (MethodParameter& preset : presets)
        preset.unset = 0;
    // Only dataset ids are given for the first two; their geographies, Counties and Wells, are
    // derived from them.
    presets[0].integer = ProjectFixture::Id(2, 1);
    presets[1].integer = ProjectFixture::Id(1, 6);
    presets[2].integer = 4;
    panel.Start(presets);
    EXPECT_EQ(dataset->getValueString(), QStringLiteral("Counties: Rates"));
    EXPECT_EQ(scheme->getValueString(), QStringLiteral("Wells: Simulations"));
    EXPECT_EQ(geography->getValueString(), QStringLiteral("Grid"));
    // Only the dataset parameter's id is collected; the scheme's Simulations is left out.
    EXPECT_EQ(panel.list.getDatasetIds(), QList<DataId> { DataId(ProjectFixture::Id(2, 1)) });
}

TEST(DatasetParameters, TheDefineButtonAsksForASchemeOfTheChosenDataset)
{
    ProjectPanel panel;
    auto* dataset = panel.Add<DatasetParameter>(0);
    auto* scheme = panel.Add<NeutralModelParameter>(1);
    // Names the parameter at index 0 as the source of the dataset that a new scheme is asked for.
    scheme->setAssParIdsList(QStringLiteral("0"));
    panel.Start();
    EXPECT_EQ(scheme->getParName(), QStringLiteral("Randomization scheme"));
    // The application has no dialog for it yet: the button stays off.
    EXPECT_FALSE(scheme->defineButton()->isEnabled());

    // This state is shared beyond the test, so it is put back at the end. Only a widget built
    // afterwards is seen to pick it up, hence the new one here, while the button of the existing
    // scheme is turned on by hand.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::NeutralModel, true);
    NeutralModelParameter ready(nullptr);
    EXPECT_TRUE(ready.defineButton()->isEnabled());
    scheme->defineButton()->setEnabled(true);
    QList<int> asked;
    // Plays the part of the dialog: it notes the dataset asked about and adds the new scheme
    // before the signal returns, so the widget finds it when the click goes on.
    QObject::connect(&panel.list, &ParameterList::defineNewNeutralModel, [&](int id) {
        asked.append(id);
        panel.list.datasetsChanged(1, { ProjectFixture::Dataset(ProjectFixture::Id(1, 20), "Shuffled", 1, 2) }, 0);
    });
    // No dataset is chosen yet, so the click must not ask for anything.
    QTest::mouseClick(scheme->defineButton(), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    ChooseItem(dataset->geographyCombo(), QStringLiteral("Wells"));
    ChooseItem(scheme->geographyCombo(), QStringLiteral("Wells"));
    QSignalSpy chosen(scheme, &DatasetParameter::datasetChanged);
    QTest::mouseClick(scheme->defineButton(), Qt::LeftButton);
    // The id is that of Arsenic, chosen in the dataset parameter, and not the scheme's own current
    // entry.
    EXPECT_EQ(asked, QList<int> { ProjectFixture::Id(1, 1) });
    // The new scheme is selected although Simulations was already there. Outside such a request,
    // an added dataset leaves the choice alone.
    EXPECT_EQ(scheme->getValueString(), QStringLiteral("Wells: Shuffled"));
    EXPECT_GE(chosen.count(), 1);
    DefinitionDialogs::SetAvailable(DefinitionDialogs::NeutralModel, false);
}

TEST(DatasetParameters, ChoicesTravelThroughThePanelXml)
{
    // Both panels must have the same kinds of parameters at the same indexes, because the XML
    // identifies an entry by index and type. The casts below rely on this order as well.
    auto fill = [](ProjectPanel& panel) {
        panel.Add<GeographyParameter>(0);
        panel.Add<DatasetParameter>(1);
        panel.Add<NeutralModelParameter>(2);
        panel.Start();
    };
    ProjectPanel first;
    fill(first);
    // Values other than the defaults, so that equal texts in the second panel can only come from
    // the XML.
    static_cast<GeographyParameter*>(first.list.parameters()[0])->setGeographyId(3);
    static_cast<DatasetParameter*>(first.list.parameters()[1])->setDatasetId(ProjectFixture::Id(1, 5));
    static_cast<DatasetParameter*>(first.list.parameters()[2])->setDatasetId(ProjectFixture::Id(1, 6));
    const QString xml = first.list.getSettingsXml();
    ProjectPanel second;
    fill(second);
    EXPECT_TRUE(second.list.restoreFromXml(xml)) << xml.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second.list.parameters()[i]->getValueString(), first.list.parameters()[i]->getValueString());
    EXPECT_EQ(second.list.parameters()[1]->getValueString(), QStringLiteral("Wells: Class"));
    // Ids that are gone, and elements without attributes, fail the restore of an enabled widget.
    EXPECT_FALSE(second.list.restoreFromXml(
        QStringLiteral("<Parameters><parameter parameter_index=\"0\" type=\"5\" geography_id=\"12\"/></Parameters>")));
    EXPECT_FALSE(second.list.restoreFromXml(
        QStringLiteral("<Parameters><parameter parameter_index=\"2\" type=\"17\"/></Parameters>")));
    // The failed restore of geography 12 leaves the earlier choice in place.
    EXPECT_EQ(second.list.parameters()[0]->getValueString(), QStringLiteral("Roads"));
}

// The widget as a whole must hand the focus to the first list it shows: geographies if they are
// visible, otherwise datasets.
TEST(DatasetParameters, TabReachesTheDatasetListOfAParameterWithoutGeographyList)
{
    struct Case
    {
        bool geographyShown;
        bool toDatasets;
    };
    const Case cases[] = { { true, false }, { false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geographyShown);
        ProjectPanel panel;
        auto* count = panel.Add<IntegerParameter>(0, QStringLiteral("Count"));
        auto* dataset = panel.Add<DatasetParameter>(1);
        dataset->setShowGeoCombo(c.geographyShown);
        panel.Start();
        QApplication::setActiveWindow(&panel.list);
        // Keyboard focus exists only in an active window. Without it focusWidget() may be null and
        // the Tab below would have no receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.list));
        count->editor()->setFocus(Qt::MouseFocusReason);
        // Sent to whichever widget really has the focus, as key events from a user would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The cast gives both branches the common type QWidget*. No geography has been chosen, so
        // in the second case Tab has to reach a dataset list that is still empty.
        EXPECT_EQ(QApplication::focusWidget(),
                  c.toDatasets ? static_cast<QWidget*>(dataset->datasetCombo()) : dataset->geographyCombo());
    }
}
