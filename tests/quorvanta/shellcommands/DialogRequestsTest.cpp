// The requests for the weight-set, variogram-model and neutral-model dialogs, made as plug-ins make
// them (through the plug-in interface) and as the user makes them (the Tools submenus). Stand-ins
// take the dialogs' place: they record what they were given and answer as a user would.

#include "AdjacencySet.h"
#include "shell/DialogRequests.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "geography/MGeoVectorData.h"
#include "ModalAnswerer.h"
#include "MVectorDataset.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "pluginapi/ApplicationAPI.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "velt_error.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct WeightSetRun
{
    int geographyId;
    bool includeEgo;
    bool egoChoice;
};

struct VariogramRun
{
    int geographyId;
    bool preset;
    DataId presetDataset;
    std::optional<DialogRequests::VariogramOptions> options;
};

class DialogRequestsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        mInstalled = { DialogRequests::weightSetDialog, DialogRequests::variogramModelDialog,
                       DialogRequests::generalVariogramModelDialog, DialogRequests::neutralModelDialog };
        // Accepting hands over a default set for the geography, and a null pointer stands for a
        // cancelled dialog.
        DialogRequests::weightSetDialog = [this](MGeoData& geography, bool includeEgo, bool egoChoice, QWidget*) {
            weightSetRuns.append({ geography.GetId(), includeEgo, egoChoice });
            return std::unique_ptr<AdjacencySet>(accept ? MGeoData::CreateDefaultAdjacencySet(&geography, includeEgo)
                                                        : nullptr);
        };
        DialogRequests::variogramModelDialog = [this](const QMap<int, MGeoData*>&, MGeoData& geography,
                                                      const DialogRequests::VariogramStart& start,
                                                      QWidget*) -> std::optional<VariogramModel> {
            const VariogramModel* preset = start.preset;
            // Logged before the failure and the cancel are looked at, so a call counts however it
            // ends.
            variogramRuns.append(
                { geography.GetId(), preset != nullptr, preset ? preset->datasetId : DataId(), start.options });
            // The assertion fails in the place where the dialog would be running, which lets a
            // test see how the request deals with that.
            if (failure)
                VELT_ASSERT(!failure);
            if (!accept)
                return std::nullopt;
            VariogramModel made = preset ? *preset : VariogramModel();
            made.name = QStringLiteral("made");
            // The dataset comes from the test and not from the preset, because a request from the
            // menu has no preset. A test that accepts a model has to set madeFor first.
            made.datasetId = madeFor;
            return made;
        };
        DialogRequests::generalVariogramModelDialog = [this](const QMap<int, MGeoData*>&, const VariogramModel& model,
                                                             QWidget*) -> std::optional<VariogramModel> {
            generalRuns.append(model.name);
            if (!accept)
                return std::nullopt;
            VariogramModel made = model;
            // Another name than the one passed in, so that a test can tell the returned model from
            // the model it sent.
            made.name = QStringLiteral("general");
            return made;
        };
        DialogRequests::neutralModelDialog = [this](const DataId& dataset, const QMap<int, MGeoData*>&,
                                                    ControllerBase&) { neutralRuns.append(dataset); };
        // The hooks are in place before the program starts, since the Tools submenus depend on the
        // dialogs being installed.
        Start();
        mSavedWarning = Controller::warningBox;
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
    }

    void TearDown() override
    {
        Controller::warningBox = mSavedWarning;
        DialogRequests::weightSetDialog = mInstalled.weightSet;
        DialogRequests::variogramModelDialog = mInstalled.variogram;
        DialogRequests::generalVariogramModelDialog = mInstalled.general;
        DialogRequests::neutralModelDialog = mInstalled.neutral;
        ShellFixture::TearDown();
    }

    // A point geography of the given number of objects.
    int AddPoints(const QString& name, int count)
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        // The points lie on the diagonal at (0, 0), (1, 1) and so on, within a square that ends at
        // 10, so the count should not go above eleven.
        for (int i = 0; i < count; ++i)
            builder.CreateChain({ new KRPoint(i, i) }, { timeRange(0, 100, true, true) }, -1);
        const QString path = mFolder.filePath(name);
        // A build that fails gives -1, which no test should take for a geography id.
        if (!builder.Finish(path.toLocal8Bit().constData(), nullptr))
            return -1;
        return controller->AddNewVectorGeography(path, name, QString(), DateOnly, -1, nullptr);
    }

    // A decimal dataset; with values, each object gets one over [0, 100].
    static DataId Dataset(int geographyId, int objects, bool withValues)
    {
        const int id = VELT_NewVectorDataset(geographyId, QStringLiteral("depth"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        // Without values the dataset exists but is empty, which is the case the refusal test
        // needs. The number of objects must match the geography, since one value is passed for
        // each.
        if (withValues) {
            EXPECT_TRUE(VELT_AddDataValues(id, 0, Interval { 0, 100, true, true }, QVector<double>(objects, 2.5), {},
                                           false, true));
        }
        return DataId(id);
    }

    // A plug-in's request for the model dialog of the dataset, offering two estimators.
    static void AskForModel(const DataId& dataset)
    {
        VELT_ShowVariogramModelDialog(QStringLiteral("Depth model"), dataset, -1, 3, -1, 0, 0, -1, -1, 0, 15, false,
                                      true);
    }

    int ModelCount(int geographyId, const DataId& dataset) const
    {
        // The geography has to exist, as it is used unchecked. A missing dataset gives -1, which
        // keeps it apart from a dataset without models, which gives 0.
        const MDataset* set = controller->GetGeography(geographyId)->GetDataSource()->GetDataset(dataset);
        return set ? set->GetVariogramModelIds().size() : -1;
    }

    // Chooses the geography's entry in a Tools submenu.
    void ChooseInToolsMenu(const char* menuName, const QString& geography)
    {
        auto* menu = controller->findChild<QMenu*>(QString::fromLatin1(menuName));
        // A failed ASSERT leaves this helper but not the test that called it, so the callers check
        // the number of logged runs before they read the first one.
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->isEnabled());
        for (QAction* action : menu->actions())
            if (action->text() == geography) {
                action->trigger();
                // The first matching entry ends the search; reaching the end of the loop means
                // that the geography is not in the menu.
                return;
            }
        FAIL() << "no entry " << qPrintable(geography);
    }

    bool accept = true;
    bool failure = false;
    DataId madeFor;
    QList<WeightSetRun> weightSetRuns;
    QList<VariogramRun> variogramRuns;
    QStringList generalRuns;
    QList<DataId> neutralRuns;
    QStringList warnings;
    ProgramGeographies geographies;
    QTemporaryDir mFolder;

private:
    Controller::WarningBox mSavedWarning;
    // The program's own dialogs, put back for the tests after these.
    struct
    {
        DialogRequests::WeightSetDialog weightSet;
        DialogRequests::VariogramModelDialog variogram;
        DialogRequests::GeneralVariogramModelDialog general;
        DialogRequests::NeutralModelDialog neutral;
    } mInstalled;
};

// Goes through the three outcomes of a plug-in's request: a set accepted, a dialog cancelled and a
// geography that does not exist.
TEST_F(DialogRequestsTest, PluginWeightSetRequestAddsTheAcceptedSet)
{
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    VELT_ShowSpatialWeightSetDialog(wells, true, false);
    ASSERT_EQ(weightSetRuns.size(), 1);
    EXPECT_EQ(weightSetRuns[0].geographyId, wells);
    // The two flags differ in this call, so a request that swapped them on the way would be
    // noticed.
    EXPECT_TRUE(weightSetRuns[0].includeEgo);
    EXPECT_FALSE(weightSetRuns[0].egoChoice);
    EXPECT_EQ(controller->GetGeography(wells)->GetSpatialWeightsIds().size(), 1);

    accept = false;
    VELT_ShowSpatialWeightSetDialog(wells, false, true);
    EXPECT_EQ(controller->GetGeography(wells)->GetSpatialWeightsIds().size(), 1);
    // An unknown geography ends the request before any dialog.
    VELT_ShowSpatialWeightSetDialog(wells + 50, true, true);
    // The cancelled request reached the dialog and counts as the second run; the one for the
    // unknown geography adds no third.
    EXPECT_EQ(weightSetRuns.size(), 2);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(DialogRequestsTest, ToolsMenuOpensTheDialogsForTheChosenGeography)
{
    geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
    const int parcels = geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    ChooseInToolsMenu("Create spatial weight set", QStringLiteral("parcels"));
    ASSERT_EQ(weightSetRuns.size(), 1);
    EXPECT_EQ(weightSetRuns[0].geographyId, parcels);
    // The menu starts without the object itself among its neighbours and leaves that choice to the
    // user, the opposite of the plug-in's first request in the test above.
    EXPECT_FALSE(weightSetRuns[0].includeEgo);
    EXPECT_TRUE(weightSetRuns[0].egoChoice);
    EXPECT_EQ(controller->GetGeography(parcels)->GetSpatialWeightsIds().size(), 1);

    // From the menu the model dialog opens without a preset and unnarrowed, and no dataset is checked.
    madeFor = Dataset(parcels, 3, true);
    ChooseInToolsMenu("Create variogram model", QStringLiteral("parcels"));
    ASSERT_EQ(variogramRuns.size(), 1);
    EXPECT_EQ(variogramRuns[0].geographyId, parcels);
    EXPECT_FALSE(variogramRuns[0].preset);
    EXPECT_FALSE(variogramRuns[0].options);
    // The accepted model lands with the dataset it names, although the menu passed none to the
    // dialog.
    EXPECT_EQ(ModelCount(parcels, madeFor), 1);
}

// Tests both sides of the limit: a geography of three points gets the dialog and one of two gets a
// warning.
TEST_F(DialogRequestsTest, AVariogramModelNeedsThreeObjects)
{
    const int three = AddPoints(QStringLiteral("three"), 3);
    const int two = AddPoints(QStringLiteral("two"), 2);
    const DataId ofThree = Dataset(three, 3, true);
    const DataId ofTwo = Dataset(two, 2, true);

    madeFor = ofThree;
    AskForModel(ofThree);
    ASSERT_EQ(variogramRuns.size(), 1);
    EXPECT_EQ(variogramRuns[0].geographyId, three);
    EXPECT_TRUE(variogramRuns[0].preset);
    EXPECT_EQ(variogramRuns[0].presetDataset, ofThree);
    ASSERT_TRUE(variogramRuns[0].options);
    EXPECT_FALSE(variogramRuns[0].options->datasetChoice);
    EXPECT_EQ(variogramRuns[0].options->estimatorFlags, 3);
    EXPECT_TRUE(variogramRuns[0].options->tabFlag);
    EXPECT_EQ(ModelCount(three, ofThree), 1);
    EXPECT_TRUE(warnings.isEmpty());

    AskForModel(ofTwo);
    // Still one run, so the refusal came before the dialog and not after it.
    EXPECT_EQ(variogramRuns.size(), 1);
    EXPECT_EQ(warnings,
              QStringList { QStringLiteral(
                  "Invalid geography: There are too few objects in the geography to create a variogram model") });
}

TEST_F(DialogRequestsTest, AnEmptyDatasetIsRefused)
{
    const int three = AddPoints(QStringLiteral("three"), 3);
    const DataId empty = Dataset(three, 3, false);
    AskForModel(empty);
    // The geography id sits above the lower 16 bits and the dataset number within them. With
    // geography 1 this would be 65536 + 77 = 65613.
    AskForModel(DataId((three << 16) | 77)); // no such dataset
    EXPECT_TRUE(variogramRuns.isEmpty());
    const QString expected =
        QStringLiteral("Empty dataset: A variogram model can't be created for an empty or invalid dataset");
    EXPECT_EQ(warnings, (QStringList { expected, expected }));
    // A geography the project does not hold ends the request without a word.
    AskForModel(DataId((three + 40) << 16));
    // Still the two warnings from before: a missing dataset is reported, a missing geography is
    // not.
    EXPECT_EQ(warnings.size(), 2);
}

TEST_F(DialogRequestsTest, ANonConditionalModelNeedsNoGeography)
{
    // Makes sure that the project really is empty, as the test would prove nothing with a
    // geography present.
    ASSERT_TRUE(controller->GetGeoData().isEmpty());
    VariogramModel model;
    model.name = QStringLiteral("Regional");
    // A default DataId ties the model to no dataset, and the request then goes to the general
    // dialog, as the two logs below show.
    model.datasetId = DataId();
    controller->ShowVariogramModelDialog(model, true, 1, true);
    EXPECT_EQ(generalRuns, QStringList { QStringLiteral("Regional") });
    EXPECT_TRUE(variogramRuns.isEmpty());
    EXPECT_EQ(controller->GetNonConVariogramModelNames(), QList<QString> { QStringLiteral("general") });

    accept = false;
    controller->ShowVariogramModelDialog(model, true, 1, true);
    // The count stays at the one model accepted before, so cancelling neither adds nor removes
    // one.
    EXPECT_EQ(controller->GetNonConVariogramModelIds().size(), 1);
}

TEST_F(DialogRequestsTest, AFailureInTheModelDialogIsReportedAsAnInternalCondition)
{
    const int three = AddPoints(QStringLiteral("three"), 3);
    const DataId ofThree = Dataset(three, 3, true);
    failure = true;
    QStringList texts;
    // The report is a modal window of its own. The texts of its labels are collected before it is
    // rejected, since they can't be read from here once it is gone.
    ModalAnswerer answerer([&](QWidget* modal) {
        for (const QLabel* label : modal->findChildren<QLabel*>())
            texts.append(label->text());
        static_cast<QDialog*>(modal)->reject();
    });
    AskForModel(ofThree);
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Quorvanta encountered an illegal internal condition in the variogram "
                                              "model dialog.  We apologize for any inconvenience.")))
        << qPrintable(texts.join(QLatin1Char('\n')));
    // The dialog was reached but gave no answer, so no model may be left at the dataset.
    EXPECT_EQ(ModelCount(three, ofThree), 0);
}

// Unlike the variogram request, this one throws for a missing geography or dataset, and the text
// of the error names the condition that failed.
TEST_F(DialogRequestsTest, NeutralModelNeedsTheDatasetAndItsGeography)
{
    const int three = AddPoints(QStringLiteral("three"), 3);
    const DataId ofThree = Dataset(three, 3, true);
    controller->ShowNeutralModelDialog(ofThree);
    EXPECT_EQ(neutralRuns, QList<DataId> { ofThree });
    // The first case has an unknown geography; the second has a known one and a dataset number it
    // does not hold, so it passes the first condition and fails at the second.
    const struct
    {
        DataId dataset;
        const char* condition;
    } cases[] = { { DataId((three + 9) << 16), "mGeoData.contains(geoId)" },
                  { DataId((three << 16) | 99), "mGeoData[geoId]->GetDataSource()->GetDataset(dsid)" } };
    for (const auto& c : cases) {
        try {
            controller->ShowNeutralModelDialog(c.dataset);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << c.condition;
        } catch (const velt_error& error) {
            // Looks for the condition within the message, which may hold more than that.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromLatin1(c.condition))) << error.what();
        }
    }
    // Only the valid request at the start got as far as the dialog.
    EXPECT_EQ(neutralRuns.size(), 1);
}

// A Tools submenu whose dialog is not installed stays disabled.
class DialogRequestsWithoutDialogs : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        mSavedWeightSet = DialogRequests::weightSetDialog;
        mSavedVariogram = DialogRequests::variogramModelDialog;
        // Cleared here, while the test itself calls Start, so the program comes up without these
        // two dialogs.
        DialogRequests::weightSetDialog = nullptr;
        DialogRequests::variogramModelDialog = nullptr;
    }
    void TearDown() override
    {
        DialogRequests::weightSetDialog = mSavedWeightSet;
        DialogRequests::variogramModelDialog = mSavedVariogram;
        ShellFixture::TearDown();
    }

private:
    DialogRequests::WeightSetDialog mSavedWeightSet;
    DialogRequests::VariogramModelDialog mSavedVariogram;
};

TEST_F(DialogRequestsWithoutDialogs, ToolsSubmenusStayDisabled)
{
    Start();
    ProgramGeographies geographies;
    geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    controller->UpdateActions();
    for (const char* name : { "Create spatial weight set", "Create variogram model" }) {
        auto* menu = controller->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_TRUE(menu);
        EXPECT_FALSE(menu->isEnabled()) << name;
        // Each submenu holds an action all the same, so it is not for want of entries that it is
        // disabled.
        EXPECT_EQ(menu->actions().size(), 1) << name;
    }
}

} // namespace
