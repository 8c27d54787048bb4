/*
 * Checks the functions that name, list, describe and generate variogram models, both directly with
 * a controller and through the plug-in interface. The Controller below replaces the costly
 * computation: its flags decide whether a call succeeds or is cancelled, and it notes how often it
 * ran and whether a progress display was open. Fixture gives a test one geography with one dataset
 * and two named models. Progress state and the installed controller are global, so tests check
 * that displays are closed and put the former controller back.
 */
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "VELT_Progress.h"
#include "VariogramAPI.h"
#include "VariogramModelFunctions.h"

#include "GeographyTestSupport.h"
#include "QuotedAssertion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Holds geographies and makes models the way the application would, counting its calls.
class Controller : public TestController
{
public:
    bool GenerateVariogramModel(VariogramModel& model, const DataId& dataset, const Interval&,
                                VariogramModel::EstimatorTypes, const DataId&, int, bool, double, bool) override
    {
        // Counted before any way out, so failed and cancelled computations count as well.
        ++calls;
        progressOpen = VELT_Progress::UsingProgressBar();
        // The request has to come before the check below, so that a cancel made during the
        // computation ends this same call.
        if (cancel)
            VELT_Progress::RequestCancel();
        if (progressOpen && VELT_Progress::ProgressBarCanceled())
            return false;
        // A name that no test asks for, which shows whether a result carries the computed name or
        // the caller's.
        model.name = QStringLiteral("fitted");
        model.datasetId = dataset;
        return succeed;
    }
    int calls = 0;
    bool succeed = true;
    bool cancel = false;
    bool progressOpen = false;
};

// Starts a test with models 0 and 1, named "variogram model" and "variogram model 2". The
// geography belongs to the controller; the fixture keeps a plain pointer for easy access.
struct Fixture
{
    Fixture()
    {
        // Fixes the geography id at 3, so the ids 7 and 9 used in the tests belong to no
        // geography.
        MGeoData::SetNextId(3);
        geography = controller.Add(QStringLiteral("g"));
        dataset = geography->Source()->NewDataset(QStringLiteral("d"));
        for (const char* name : { "variogram model", "variogram model 2" }) {
            VariogramModel model;
            model.name = QString::fromLatin1(name);
            model.datasetId = DataId(dataset);
            geography->Source()->GetDataset(dataset)->AddVariogramModel(model, true);
        }
    }
    Controller controller;
    TestGeography* geography;
    int dataset;
};

} // namespace

TEST(VariogramFunctions, UniqueNamesCountOnAmongTheDatasetsModels)
{
    Fixture f;
    // The plain name and the one with 2 are taken, so the count goes on to 3. A name that is not
    // taken comes back unchanged.
    EXPECT_EQ(QStringLiteral("variogram model 3"),
              UniqueVariogramModelNameOf(f.controller, f.dataset, QStringLiteral("variogram model")));
    EXPECT_EQ(QStringLiteral("other"), UniqueVariogramModelNameOf(f.controller, f.dataset, QStringLiteral("other")));
    // The same lower 16 bits under geography id 7: the names of dataset 3's models must not count
    // for an id that belongs elsewhere.
    const int elsewhere = (7 << 16) | (f.dataset & 0xffff);
    EXPECT_EQ(QStringLiteral("variogram model"),
              UniqueVariogramModelNameOf(f.controller, elsewhere, QStringLiteral("variogram model")));
}

TEST(VariogramFunctions, IdsAndSummariesOfDatasetModels)
{
    Fixture f;
    EXPECT_EQ(QList<int>({ 0, 1 }), VariogramModelIdsOf(f.controller, f.dataset));
    EXPECT_EQ(QStringLiteral("variogram model 2"), VariogramModelPropertiesOf(f.controller, f.dataset, 1).name);
    // An unknown model gives a summary with id -1, and an unknown geography or dataset gives an
    // empty list; these lookups raise no assertion.
    EXPECT_EQ(-1, VariogramModelPropertiesOf(f.controller, f.dataset, 7).id);
    EXPECT_TRUE(VariogramModelIdsOf(f.controller, (9 << 16)).isEmpty());
    EXPECT_TRUE(VariogramModelIdsOf(f.controller, f.dataset + 1).isEmpty());

    VariogramModel free;
    free.name = QStringLiteral("free");
    const int id = f.controller.AddNonConVariogramModel(free);
    EXPECT_EQ(QStringLiteral("free"), NonConVariogramModelPropertiesOf(f.controller, id).name);
    EXPECT_EQ(-1, NonConVariogramModelPropertiesOf(f.controller, id + 1).id);
}

TEST(VariogramFunctions, GeneratedModelsAreStoredOnlyWhenAskedTo)
{
    Fixture f;
    MDataset* dataset = f.geography->Source()->GetDataset(f.dataset);
    // Hears the dataset's own signal, so it shows whether a model was really stored, apart from
    // what the returned summary says.
    QSignalSpy added(dataset, &MDataset::VariogramModelAddedSignal);

    VariogramModelProps kept = GenerateVariogramModelWith(f.controller, QStringLiteral("mine"), f.dataset, Interval(),
                                                          0, f.dataset, 0, true, 0, false, false);
    EXPECT_EQ(QStringLiteral("fitted"), kept.name);
    EXPECT_EQ(0, added.count());
    EXPECT_EQ(2, dataset->GetVariogramModelIds().size());

    VariogramModelProps stored = GenerateVariogramModelWith(f.controller, QStringLiteral("mine"), f.dataset, Interval(),
                                                            0, f.dataset, 0, true, 0, false, true);
    // Ids 0 and 1 are taken by the fixture's models, so the stored one gets 2.
    EXPECT_EQ(2, stored.id);
    EXPECT_EQ(QStringLiteral("fitted"), stored.name); // the summary is made before the model is renamed
    EXPECT_EQ(1, added.count());
    EXPECT_EQ(QStringLiteral("mine"), VariogramModelPropertiesOf(f.controller, f.dataset, 2).name);

    f.controller.succeed = false;
    EXPECT_EQ(-1, GenerateVariogramModelWith(f.controller, QStringLiteral("x"), f.dataset, Interval(), 0, f.dataset, 0,
                                             true, 0, false, true)
                      .id);
    // Geography 9 does not exist, and the call returns before it reaches the computation.
    EXPECT_EQ(-1, GenerateVariogramModelWith(f.controller, QStringLiteral("x"), 9 << 16, Interval(), 0, 0, 0, true, 0,
                                             false, true)
                      .id);
    f.controller.succeed = true;
    // Here the geography exists but the dataset does not. The computation runs, and the assertion
    // comes when its result is to be stored.
    EXPECT_EQ("Invalid dataset id", QuotedAssertion([&] {
                  GenerateVariogramModelWith(f.controller, QStringLiteral("x"), f.dataset + 5, Interval(), 0, 0, 0,
                                             true, 0, false, true);
              }));
    // The four are the unstored model, the stored one, the failed one and the one with the invalid
    // dataset.
    EXPECT_EQ(4, f.controller.calls); // none for the missing geography; the refused store comes after its computation
}

TEST(VariogramFunctions, PluginCallsAnswerFromTheInstalledController)
{
    Fixture f;
    // Remembered so that the last line can put it back: the fixture's controller dies with this
    // test, and the interface would otherwise keep a pointer to it.
    ControllerBase* before = InstalledController();
    InitializeCInterface(&f.controller);
    EXPECT_EQ(QList<int>({ 0, 1 }), VELT_GetVariogramModelIds(f.dataset));
    EXPECT_EQ(QStringLiteral("variogram model 3"),
              VELT_SuggestUniqueVariogramModelName(f.dataset, QStringLiteral("variogram model")));
    const QString name = QStringLiteral("m");
    // The stored summary has id 2, the next after the fixture's two models.
    EXPECT_EQ(2, VELT_GenerateVariogramModel(name, f.dataset, Interval(), 0, f.dataset, 0, true, 0, false, true).id);
    const QString kept = VELT_GetVariogramModelProperties(f.dataset, 2).name;
    EXPECT_EQ(name, kept);
    // A plug-in's literal goes with the plug-in, the stored model stays: it keeps a copy of the name.
    EXPECT_NE(name.constData(), kept.constData());
    // Nothing was added to this controller's own models, so even id 0 is unknown.
    EXPECT_EQ(-1, VELT_GetNonConVariogramModelProperties(0).id);
    InitializeCInterface(before);
}

TEST(VariogramFunctions, GenerationRunsInsideAProgressDisplay)
{
    Fixture f;
    // Without an open display the generation opens its own and closes it afterwards.
    EXPECT_EQ(QStringLiteral("fitted"), GenerateVariogramModelWith(f.controller, QStringLiteral("m"), f.dataset,
                                                                   Interval(), 0, f.dataset, 0, true, 0, false, false)
                                            .name);
    // The flag was noted during the computation, while the next check looks at the time after it;
    // together they show the display opened and closed again.
    EXPECT_TRUE(f.controller.progressOpen);
    EXPECT_FALSE(VELT_Progress::UsingProgressBar());

    // Cancelling its display makes the generation fail: an empty summary and nothing stored.
    f.controller.cancel = true;
    EXPECT_EQ(-1, GenerateVariogramModelWith(f.controller, QStringLiteral("m"), f.dataset, Interval(), 0, f.dataset, 0,
                                             true, 0, false, true)
                      .id);
    // Still the fixture's two models, although storing was asked for.
    EXPECT_EQ(2, f.geography->Source()->GetDataset(f.dataset)->GetVariogramModelIds().size());
    EXPECT_FALSE(VELT_Progress::UsingProgressBar());

    // An open display is used as it is and stays open; its cancel state reaches the computation.
    {
        VELT_Progress outer("Outer", "Working...", "Cancel");
        // The computation itself no longer asks for a cancel, so the failure below can only come
        // from the request made on the outer display.
        f.controller.cancel = false;
        VELT_Progress::RequestCancel();
        EXPECT_EQ(-1, GenerateVariogramModelWith(f.controller, QStringLiteral("m"), f.dataset, Interval(), 0, f.dataset,
                                                 0, true, 0, false, true)
                          .id);
        EXPECT_TRUE(f.controller.progressOpen);
        // The generation did not open this display and must leave it open; it closes with the end
        // of the block.
        EXPECT_TRUE(VELT_Progress::UsingProgressBar());
    }
    EXPECT_FALSE(VELT_Progress::UsingProgressBar());
}
