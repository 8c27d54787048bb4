// The sequential Gaussian simulation tab as a user fills it: what switching conditioning on and off
// changes, which engine arguments each configuration gives (checked by a recording engine), the
// settings kept and damaged ones refused, and Run's refusals and failures.

#include "SGSDlg.h"
#include "varigon/SimulationArguments.h"

#include "BoolParameter.h"
#include "CheckableComboBox.h"
#include "ComboBoxParameter.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetAccessAPI.h"
#include "DatasetCreationAPI.h"
#include "DatasetParameter.h"
#include "DatasetValuesAPI.h"
#include "FileLocationParameter.h"
#include "FreshBlockStore.h"
#include "GeographyAccessAPI.h"
#include "IntegerParameter.h"
#include "ModalAnswerer.h"
#include "ParameterList.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "OwnHomeWidgetApplication.h"
#include "TimeParameter.h"
#include "VariogramModelParameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <stdexcept>

namespace {

// Drives a simulation tab through its parameter widgets and compares what reaches the simulation
// with values worked out by hand. The fixture swaps the static SGSDlg::engine for a recorder,
// builds a point, a polygon and a raster geography in a fresh store, and hands their properties to
// a new tab in Open. The tests then change parameters by id, call Run or ReadArguments, and look
// at the recorded arguments, the answered message boxes and the log. The engine hook and the
// registered controller outlive a single test, so TearDown puts them back once the tab is gone.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

// Adds a one-component decimal dataset with a single time slice over days 0 to 100, times being in
// seconds, and returns its id. The values go in object order, so the callers pass ten for the
// samples and four for the cells. The check is an EXPECT because a fatal gtest assertion can't be
// used in a function that returns a value.
int Dataset(int geography, const QVector<double>& values)
{
    const int id = VELT_NewVectorDataset(geography, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
    EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100 * 86400), values, {}, false, true));
    return id;
}

class LogController : public ControllerBase
{
public:
    // Builds a new string from the characters, so the kept line shares no buffer with the caller's
    // text.
    void AddToLog(const QString& text, bool) override { log.append(QString(text.constData(), text.size())); }
    QStringList log;
};

// Answers every box with `button`, or its first button when it has none such.
struct BoxRecorder
{
    // The callback holds this, so a recorder has to stay where it was constructed. With NoButton
    // the lookup finds nothing and the first button is clicked.
    explicit BoxRecorder(QMessageBox::StandardButton button = QMessageBox::NoButton)
        : answerer([this, button](QWidget* modal) {
              if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                  seen.append(box->windowTitle() + QStringLiteral(": ") + box->text());
                  QAbstractButton* answer = box->button(button) ? box->button(button) : box->buttons().first();
                  answer->click();
              } else {
                  // A modal window that isn't a message box is noted by its class name and closed,
                  // so it can't hang the test and still shows up in a comparison of seen.
                  seen.append(QString::fromLatin1(modal->metaObject()->className()));
                  modal->close();
              }
          })
    {
    }
    QStringList seen;
    // Declared after seen because the callback appends to it: seen is then constructed first and
    // destroyed last.
    ModalAnswerer answerer;
};

class SimulationTab : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
        // The hook is static and the recorder captures this fixture, so the previous engine is
        // kept for TearDown to restore. Left in place, the lambda would point to a destroyed
        // fixture.
        saved = SGSDlg::engine;
        SGSDlg::engine = [this](const SimulationArguments& a, const VariogramModelProps* model, QVector<int>&) {
            calls.append(a);
            // Only the model's id is kept, with -1 standing for no model, so nothing here depends
            // on how long the pointer lives.
            models.append(model ? model->id : -1);
            // Runs after the arguments are recorded, so a call that throws is still counted in
            // calls.
            if (failure)
                failure();
            return true;
        };
        // Scores at ten points on a 300 x 400 box over days 0 to 100; a polygon geography over days 10 to 20.
        QVector<double> scores;
        // Gives -4.5, -3.5, ... 4.5. The two ends are the simulated minimum and maximum that the
        // back transform case expects.
        for (int i = 0; i < 10; ++i)
            scores.append(i - 4.5);
        // The points run along the diagonal from (0, 0) to (270, 360), but the extent is the
        // declared 300 x 400 box, whose diagonal of 500 gives the proposed radii of 125.
        samples = BuildGeography(QRectF(0, 0, 300, 400), 0, 100 * 86400, [&] {
            for (int i = 0; i < 10; ++i)
                if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(30.0 * i, 40.0 * i),
                                          Span(0, 100 * 86400)))
                    return false;
            return true;
        });
        scoresId = Dataset(samples, scores);
        // Four rectangles of 25 x 50 side by side fill the 100 x 50 extent. Days 10 to 20 differ
        // from the samples' 0 to 100, so a test can tell which geography the tab took its times
        // from.
        cells = BuildGeography(QRectF(0, 0, 100, 50), 10 * 86400, 20 * 86400, [&] {
            for (int i = 0; i < 4; ++i)
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(25.0 * i, 0, 25, 50),
                                            Span(10 * 86400, 20 * 86400)))
                    return false;
            return true;
        });
        // Ten by ten cells over 200 x 100 are 20 wide and 10 high, the aspect of 2 on which the
        // grid label test relies.
        raster = VELT_CreateNewRasterGeography(QStringLiteral("cells"), 10, 10, QRectF(0, 0, 200, 100),
                                               Span(0, 100 * 86400), DateOnly, QString(), QString());
    }
    void TearDown() override
    {
        // The order matters: the tab goes first, while the engine hook, the geographies and the
        // controller are still there. The list is cleared after its objects are deleted so that it
        // holds no dangling pointers, and the interface lets go of the controller before the
        // fixture destroys it.
        dialog.reset();
        SGSDlg::engine = saved;
        qDeleteAll(controller.GetGeoData());
        controller.GetGeoData().clear();
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

public:
    // Replaces the current tab with a new one, initialised from the properties the store has at
    // this moment. Datasets a test needs must therefore be created before this call, and widget
    // pointers taken from the previous tab are no longer valid after it. The recorded calls,
    // models and run states are not cleared here.
    void Open()
    {
        QList<GeoProps> geographies;
        QMap<int, QMap<int, DatasetProps>> datasets;
        for (int id : { samples, cells, raster }) {
            const GeoProps geography = VELT_GetGeographyProperties(id);
            geographies.append(geography);
            for (const DataId& dataset : geography.datasetIds)
                datasets[id].insert(int(dataset), VELT_GetDatasetProperties(int(dataset)));
        }
        VariogramModelProps model;
        model.id = 3;
        model.name = QStringLiteral("scores model");
        // The model is added to the map handed to the tab. Id 3 belongs to the scores and id 5 to
        // no dataset, so the recorded id tells which list the tab took its model from.
        datasets[samples][scoresId].variogramModels.insert(3, model);
        QMap<int, VariogramModelProps> unconditional;
        model.id = 5;
        model.name = QStringLiteral("a model without data");
        unconditional.insert(5, model);
        dialog = std::make_unique<SGSDlg>();
        // Connected before Initialize, so states sent while the tab is set up are recorded too. A
        // test that compares runStates clears it first.
        QObject::connect(List(), &ParameterList::updateRunButtonState, [this](bool state) { runStates.append(state); });
        dialog->Initialize(geographies, datasets, unconditional, {});
        List()->show();
    }
    ParameterList* List() const { return static_cast<ParameterList*>(dialog->GetWidget()); }
    template <class T>
    T* Find(const char* name) const
    {
        // Looks a widget up by object name and type. A miss is reported with the name, and null is
        // returned because the check isn't fatal.
        T* found = List()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The ids as the tests use them: 0 conditioning, 1 source dataset, 6 destination, 12 seed, 13
    // new path per realization, 14 realizations, 15 estimation type, 30 distance metric, 31 and 32
    // the radii, 33 azimuth, 34 back transform, 35 its reference dataset, 41 and 42 the upper
    // tail, 44 and 45 start and end time, 46 and 47 the matrix file. The casts in the helpers
    // below are unchecked, so an id must belong to a parameter of the type the helper names.
    CustomMethodParameter* Par(int id) const { return List()->findParameter(id); }
    // Sets the value first and then reports the change to the list, so that whatever the tab
    // switches in response already sees the new value. The other helpers that change a parameter
    // keep the same two steps.
    void ChooseDataset(int id, int dataset)
    {
        auto* parameter = static_cast<DatasetParameter*>(Par(id));
        parameter->setDatasetId(dataset);
        List()->processChangedParameter(parameter);
    }
    void ChooseGeography(int id, int geography)
    {
        auto* parameter = static_cast<GeographyParameter*>(Par(id));
        parameter->setGeographyId(geography);
        List()->processChangedParameter(parameter);
    }
    void Choose(int id, int index)
    {
        auto* parameter = static_cast<ComboBoxParameter*>(Par(id));
        parameter->setCurrentIndex(index);
        List()->processChangedParameter(parameter);
    }
    void Answer(int id, const char* text)
    {
        auto* parameter = static_cast<BoolParameter*>(Par(id));
        // In a combo box that isn't editable, Qt selects the item with this text and leaves the
        // selection alone when there is none, so the text must match an item exactly.
        parameter->combo()->setCurrentText(QString::fromLatin1(text));
        List()->processChangedParameter(parameter);
    }
    void Type(int id, const QString& text)
    {
        auto* editor = Par(id)->findChild<QLineEdit*>();
        // QLineEdit::setText does not emit editingFinished, so the change is reported to the list
        // explicitly.
        editor->setText(text);
        List()->processChangedParameter(Par(id));
    }
    // A new tab simulating onto the cells without conditioning, no call made yet.
    void OpenUnconditioned()
    {
        // Emptied so that calls.first() and models.first() belong to the run that follows, also
        // when a test opens several tabs in a loop.
        calls.clear();
        models.clear();
        Open();
        ChooseGeography(6, cells);
        // Without a source nothing proposes a search window: the user types one.
        Type(31, QStringLiteral("50"));
        // The two radii differ on purpose: the circle case can then show that the minor radius is
        // replaced rather than left as typed.
        Type(32, QStringLiteral("40"));
        Type(33, QStringLiteral("30"));
    }
    // The tab's record, as the host saves it with the project.
    QByteArray Saved() const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        dialog->SaveSettings(out);
        return bytes;
    }
    // A new tab restored from the record, as the host reopens it.
    bool Reopened(const QByteArray& bytes)
    {
        Open();
        QDataStream in(bytes);
        // Writer and reader both use the stream's default version, so the version passed on
        // matches the one the record was written with.
        return dialog->RestoreSettings(in, in.version());
    }
    QStringList EstimationTypes() const
    {
        QStringList items;
        QComboBox* combo = static_cast<ComboBoxParameter*>(Par(15))->combo();
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    LogController controller;
    SGSDlg::Engine saved;
    std::unique_ptr<SGSDlg> dialog;
    QList<SimulationArguments> calls;
    // Runs parallel to calls: the entry at an index is the model id of the call at the same index.
    QList<int> models;
    QList<bool> runStates;
    // Thrown from inside the engine when set; while it is empty the recorder returns true, a
    // successful simulation.
    std::function<void()> failure;
    int samples = -1, cells = -1, raster = -1, scoresId = -1;
};

} // namespace

// Conditioning on data brings the source, its times and the second estimation type; switching it
// off takes each of them away again.
TEST_F(SimulationTab, ConditioningSwitchesTheSourceTheTimesAndTheKrigingTypes)
{
    // Starts without conditioning, switches it on and off again, and checks the same controls at
    // each stage, so a control that doesn't return to its first state is caught.
    Open();
    ChooseGeography(6, cells);
    EXPECT_EQ(Par(0)->getValueString(), QStringLiteral("No"));
    EXPECT_FALSE(Par(1)->isActive());
    EXPECT_EQ(EstimationTypes(), QStringList { "Continuous attributes w/o secondary information" });
    EXPECT_FALSE(Par(27)->isParameterEnabled());
    EXPECT_FALSE(Par(28)->isParameterEnabled());
    EXPECT_EQ(Find<QLabel>("mVariogramNoteLabel")->text(),
              QStringLiteral("(Note: the variogram model will be rescaled to have a total sill of 1)"));
    // The seed comes from the clock, within a minute.
    const qint64 now = QDateTime::currentSecsSinceEpoch() % 2147483647 + 1;
    // The expected seed lies between 1 and 2147483647, so it is positive and fits a 32-bit
    // integer. The tolerance covers the time between opening the tab and this line.
    EXPECT_LE(std::abs(Par(12)->getMethodParameter().integer - now), 60);
    // Unconditioned, the times are the destination's.
    EXPECT_EQ(static_cast<TimeParameter*>(Par(44))->getTime(), 10 * 86400);
    EXPECT_EQ(static_cast<TimeParameter*>(Par(45))->getTime(), 20 * 86400);

    Answer(0, "Yes");
    EXPECT_TRUE(Par(1)->isActive());
    EXPECT_EQ(EstimationTypes(), (QStringList { "Continuous attributes w/o secondary information",
                                                "Continuous attributes with secondary information" }));
    EXPECT_TRUE(Par(27)->isParameterEnabled());
    ChooseDataset(1, scoresId);
    // With a source chosen, the times move from the destination's days 10 to 20 to the source's 0
    // to 100.
    EXPECT_EQ(static_cast<TimeParameter*>(Par(44))->getTime(), 0);
    EXPECT_EQ(static_cast<TimeParameter*>(Par(45))->getTime(), 100 * 86400);
    // A 300 x 400 box: both radii a quarter of its diagonal of 500, and no turn.
    EXPECT_EQ(Par(31)->findChild<QLineEdit*>()->text(), QStringLiteral("125"));
    EXPECT_EQ(Par(32)->findChild<QLineEdit*>()->text(), QStringLiteral("125"));
    EXPECT_EQ(Par(33)->findChild<QLineEdit*>()->text(), QStringLiteral("0"));
    // Points: nothing to discretize.
    EXPECT_FALSE(Find<QRadioButton>("mSourceDiscretizationByCentroidsRadioButton")->isEnabled());
    EXPECT_FALSE(Par(2)->isParameterEnabled());

    Choose(15, 1);
    EXPECT_EQ(Find<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    EXPECT_TRUE(Find<QLabel>("mVariogramNoteLabel")->text().isEmpty());
    // Switched off while the second estimation type is selected, so the current item is the one
    // that goes. The tab has to fall back to the first type and its page, not only shorten the
    // list.
    Answer(0, "No");
    EXPECT_EQ(EstimationTypes(), QStringList { "Continuous attributes w/o secondary information" });
    EXPECT_EQ(Find<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    EXPECT_FALSE(Par(27)->isParameterEnabled());
    EXPECT_EQ(static_cast<TimeParameter*>(Par(44))->getTime(), 10 * 86400);
}

TEST_F(SimulationTab, EachConfigurationGivesTheSimulationItsArguments)
{
    struct Case
    {
        const char* what;
        // These lambdas reach the helpers through a SimulationTab reference. C++ doesn't let a
        // derived test class use protected members that way, which is why the fixture's helpers
        // and fields are public.
        std::function<void(SimulationTab&)> set;
        std::function<void(const SimulationTab&, const SimulationArguments&, int model)> check;
    };
    const Case cases[] = {
        { "unconditioned onto polygons", [](SimulationTab&) {},
          [](const SimulationTab& t, const SimulationArguments& a, int model) {
              // Without conditioning there is no source, passed as -1, and the model is 5, the one
              // not tied to a dataset. The counts and output names checked below are those of a
              // new tab, as this case sets nothing itself.
              EXPECT_EQ(a.srcDatasetId, -1);
              EXPECT_EQ(a.destGeographyId, t.cells);
              EXPECT_EQ(a.destDiscScheme, 1);
              EXPECT_EQ(a.basicKrigingType, 0);
              EXPECT_EQ(a.realizations, 100);
              EXPECT_EQ(a.maxObservations, 16);
              EXPECT_EQ(a.maxSimulatedValues, 16);
              EXPECT_FALSE(a.newPathPerRealization);
              EXPECT_EQ(a.outputFolder, QStringLiteral("SGS datasets"));
              EXPECT_EQ(a.outputName, QStringLiteral("Simulated values"));
              EXPECT_EQ(model, 5);
              EXPECT_EQ(a.majorRadius, 50.0);
              EXPECT_EQ(a.minorRadius, 40.0);
              EXPECT_NEAR(a.azimuth, M_PI / 6, 1e-15) << "the simulation takes radians";
          } },
        { "conditioned by ordinary kriging, a seed and a new path each time",
          [](SimulationTab& t) {
              t.Answer(0, "Yes");
              // Choosing the scores also makes their own model available, so the recorded model
              // changes from 5 to 3.
              t.ChooseDataset(1, t.scoresId);
              t.Find<QRadioButton>("mOrdinaryKrigingWithNoSecInfoRadioButton")->click();
              t.Type(12, QStringLiteral("4242"));
              t.Answer(13, "Yes");
          },
          [](const SimulationTab& t, const SimulationArguments& a, int model) {
              EXPECT_EQ(a.srcDatasetId, t.scoresId);
              EXPECT_EQ(a.srcDiscScheme, 0);
              EXPECT_EQ(a.basicKrigingType, 1);
              EXPECT_EQ(a.seed, 4242);
              EXPECT_TRUE(a.newPathPerRealization);
              EXPECT_EQ(model, 3);
          } },
        { "a trend in X and Y",
          [](SimulationTab& t) { t.Find<QRadioButton>("mTrendKrigingWithNoSecInfoRadioButton")->click(); },
          [](const SimulationTab&, const SimulationArguments& a, int) {
              EXPECT_EQ(a.basicKrigingType, 2);
              // The case ticks no components itself: 0 and 1, X and Y, are what a new tab has
              // selected for a trend.
              EXPECT_EQ(a.trendComponents, (QList<int> { 0, 1 }));
          } },
        { "random points in each destination polygon",
          [](SimulationTab& t) {
              t.Find<QRadioButton>("mDestinationDiscretizationByPointsRadioButton")->click();
              t.Find<QSpinBox>("mDestinationDiscretizationRandomPointCountSpinBox")->setValue(8);
          },
          [](const SimulationTab&, const SimulationArguments& a, int) {
              EXPECT_EQ(a.destDiscScheme, 3);
              EXPECT_EQ(a.destRandomPointCount, 8);
          } },
        { "the variogram distance makes the window a circle",
          [](SimulationTab& t) {
              t.Choose(30, 1);
              // Only the major radius is typed. The minor one was typed as 40 when the tab was
              // opened, yet the simulation must get 70 for both.
              t.Type(31, QStringLiteral("70"));
          },
          [](const SimulationTab&, const SimulationArguments& a, int) {
              EXPECT_EQ(a.distanceMetric, 1);
              EXPECT_EQ(a.majorRadius, 70.0);
              EXPECT_EQ(a.minorRadius, 70.0);
          } },
        { "a back transform with a hyperbolic upper tail",
          [](SimulationTab& t) {
              t.Answer(34, "Yes");
              t.ChooseDataset(35, t.scoresId);
              t.Answer(41, "Yes");
              t.Choose(42, 1);
          },
          [](const SimulationTab& t, const SimulationArguments& a, int) {
              EXPECT_TRUE(a.backTransform);
              EXPECT_EQ(a.btReferenceDatasetId, t.scoresId);
              // Nobody types the limits: they come from the reference dataset, whose first score
              // is 0 - 4.5 and last 9 - 4.5.
              EXPECT_EQ(a.minSimulatedValue, -4.5);
              EXPECT_EQ(a.maxSimulatedValue, 4.5);
              EXPECT_TRUE(a.useUpperTail);
              EXPECT_EQ(a.upperTailType, 1);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tab per case, so no setting carries over from the case before.
        OpenUnconditioned();
        c.set(*this);
        ASSERT_TRUE(dialog->IsInputValid()) << dialog->GetInputSummary().toStdString();
        BoxRecorder boxes;
        EXPECT_TRUE(dialog->Run());
        // Fatal, because first() on an empty list is not allowed.
        ASSERT_EQ(calls.size(), 1);
        c.check(*this, calls.first(), models.first());
        EXPECT_EQ(boxes.seen, QStringList { "Method completed: Sequential Gaussian simulation completed.  See the Log "
                                            "view for more information" });
    }
}

// An existing matrix file is replaced only when the user says so on Run; the answer goes to the
// simulation, which otherwise leaves the file as it is.
TEST_F(SimulationTab, RunAsksBeforeAnExistingMatrixFileIsReplaced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sgs systems.txt"));
    {
        // The inner scope closes the file, so its content is on disk before Run looks at the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    const std::pair<QMessageBox::StandardButton, bool> answers[] = { { QMessageBox::Yes, true },
                                                                     { QMessageBox::No, false } };
    // One file serves both answers, since the recording engine writes nothing and the file is
    // still there the second time.
    for (const auto& [answer, replace] : answers) {
        SCOPED_TRACE(replace);
        OpenUnconditioned();
        Answer(46, "Yes");
        auto* location = static_cast<FileLocationParameter*>(Par(47));
        location->pathField()->setText(path);
        List()->processChangedParameter(location);
        ASSERT_TRUE(dialog->IsInputValid()) << dialog->GetInputSummary().toStdString();
        // The answer applies to boxes that offer it; another box, such as the one that reports
        // completion, gets its first button.
        BoxRecorder boxes(answer);
        EXPECT_TRUE(dialog->Run());
        ASSERT_EQ(calls.size(), 1);
        // Answering No doesn't cancel the run: the engine is still called with the file wanted and
        // the same path, and only replaceMatrixFile differs.
        EXPECT_TRUE(calls.first().writeMatrixFile);
        EXPECT_EQ(calls.first().matrixFilePath, path);
        EXPECT_EQ(calls.first().replaceMatrixFile, replace);
        ASSERT_FALSE(boxes.seen.isEmpty());
        EXPECT_EQ(boxes.seen.first(), QStringLiteral("Kriging matrix file: The kriging matrix file %1 already exists.  "
                                                     "Replace it?")
                                          .arg(QDir::toNativeSeparators(path)));
    }
}

// The grid label of a raster side: m = floor(max(1, sqrt(n a))) by floor(max(1, sqrt(n / a))) with
// the aspect a of its cells, 20 wide and 10 high.
TEST_F(SimulationTab, ARasterSideNamesItsGridOfRandomPoints)
{
    Open();
    ChooseGeography(6, raster);
    Find<QRadioButton>("mDestinationDiscretizationByPointsRadioButton")->click();
    auto* count = Find<QSpinBox>("mDestinationDiscretizationRandomPointCountSpinBox");
    auto* label = Find<QLabel>("mDestinationGridPointsLabel");
    // The aspect is 20 / 10 = 2. For 8 points sqrt(16) = 4 and sqrt(4) = 2. For 1 point sqrt(2)
    // rounds down to 1 and sqrt(0.5) is raised to 1. For 100 points sqrt(200) = 14.1 and sqrt(50)
    // = 7.07 give 14 by 7, which is 98 points rather than 100.
    const std::pair<int, const char*> cases[] = { { 8, "(4 by 2 grid)" },
                                                  { 1, "(1 by 1 grid)" },
                                                  { 100, "(14 by 7 grid)" } };
    for (const auto& [n, text] : cases) {
        count->setValue(n);
        EXPECT_EQ(label->text(), QString::fromLatin1(text)) << n;
    }
    // Polygons have no such grid, so the label must be empty and stay so when the count changes.
    ChooseGeography(6, cells);
    count->setValue(30);
    EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(SimulationTab, SettingsComeBackAndDamagedOnesAreRefused)
{
    Open();
    ChooseGeography(6, cells);
    Answer(0, "Yes");
    ChooseDataset(1, scoresId);
    Find<QRadioButton>("mTrendKrigingWithNoSecInfoRadioButton")->click();
    // A reopened tab would otherwise show a seed from the clock, so 99 coming back shows that the
    // record overrides it.
    Type(12, QStringLiteral("99"));
    Type(14, QStringLiteral("7"));
    const QByteArray bytes = Saved();
    ASSERT_TRUE(Reopened(bytes));
    const SimulationArguments a = dialog->ReadArguments();
    EXPECT_EQ(a.srcDatasetId, scoresId);
    EXPECT_EQ(a.basicKrigingType, 2);
    EXPECT_EQ(a.seed, 99) << "the saved seed, not the clock's";
    EXPECT_EQ(a.realizations, 7);

    // Each entry pairs the index of a 32-bit integer at the start of the record with the message
    // its bad value must log. Index 7 is at byte 28, the last of the eight integers.
    const std::pair<int, const char*> damages[] = { { 0, "Invalid discretization type" },
                                                    { 7, "Invalid estimation type" } };
    for (const auto& [at, logged] : damages) {
        QByteArray damaged = bytes;
        // QDataStream writes integers big-endian by default, so the replacement is converted to
        // the same order. The values 4 and 2 are ones the restore must refuse at these two places.
        const qint32 big = qToBigEndian(qint32(at == 0 ? 4 : 2));
        // The non-const data() detaches the copy, so bytes keeps the good record for the next
        // round.
        memcpy(damaged.data() + 4 * at, &big, 4);
        controller.log.clear();
        Open();
        QDataStream bad(damaged);
        EXPECT_FALSE(dialog->RestoreSettings(bad, bad.version())) << logged;
        ASSERT_FALSE(controller.log.isEmpty());
        EXPECT_TRUE(controller.log.last().contains(QString::fromLatin1(logged))) << controller.log.last().toStdString();
    }
}

// External drifts through pairs 2 and 3 come back with their boxes, so that the reopened tab runs
// with the same drifts; a record written before the boxes were kept still reads, its boxes as a new
// tab has them, and one cut inside the boxes is refused.
TEST_F(SimulationTab, DriftPairsComeBackWithTheirBoxes)
{
    // Created before Open, which reads the dataset lists. The second list of each pair is the
    // first reversed, so mixed-up pairs differ in content as well as in id.
    const int driftSources[2] = { Dataset(samples, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }),
                                  Dataset(samples, { 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 }) };
    const int driftDestinations[2] = { Dataset(cells, { 1, 2, 3, 4 }), Dataset(cells, { 4, 3, 2, 1 }) };
    Open();
    ChooseGeography(6, cells);
    Answer(0, "Yes");
    ChooseDataset(1, scoresId);
    Choose(15, 1);
    Find<QRadioButton>("mDriftKrigingWithSecInfoRadioButton")->click();
    // Pair 1 stays unticked to leave a gap at the front: the drifts must keep their positions 1
    // and 2 in the arguments and not move up to 0 and 1.
    Find<QCheckBox>("mSpecifyDriftDataset2CheckBox")->click();
    Find<QCheckBox>("mSpecifyDriftDataset3CheckBox")->click();
    for (int pair = 0; pair < 2; ++pair) {
        // Ids 21 and 22 are the source and destination of pair 2, and 23 and 24 those of pair 3.
        ChooseDataset(21 + 2 * pair, driftSources[pair]);
        ChooseDataset(22 + 2 * pair, driftDestinations[pair]);
    }
    const SimulationArguments before = dialog->ReadArguments();
    ASSERT_EQ(before.srcDrift[0], -1);
    ASSERT_EQ(before.srcDrift[1], driftSources[0]);
    const QByteArray bytes = Saved();
    ASSERT_TRUE(Reopened(bytes));
    const SimulationArguments after = dialog->ReadArguments();
    // External drift is type 1 here, the number ordinary kriging has under the first estimation
    // type, so this value alone doesn't tell the two apart.
    EXPECT_EQ(after.basicKrigingType, 1);
    for (int pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE(pair);
        EXPECT_EQ(after.srcDrift[pair], pair == 0 ? -1 : driftSources[pair - 1]);
        EXPECT_EQ(after.destDrift[pair], pair == 0 ? -1 : driftDestinations[pair - 1]);
    }
    EXPECT_FALSE(Find<QCheckBox>("mSpecifyDriftDataset1CheckBox")->isChecked());

    // The older record: the eight integers, then the parameter list's text.
    ASSERT_TRUE(Reopened(bytes.left(32) + bytes.mid(32 + 4 + 3)));
    EXPECT_EQ(dialog->ReadArguments().basicKrigingType, 1);
    for (const char* box :
         { "mSpecifyDriftDataset1CheckBox", "mSpecifyDriftDataset2CheckBox", "mSpecifyDriftDataset3CheckBox" })
        EXPECT_FALSE(Find<QCheckBox>(box)->isChecked()) << box;
    // An unticked box makes the pair's drift -1, so the older record runs without the drifts.
    EXPECT_EQ(dialog->ReadArguments().srcDrift[1], -1);

    // The eight integers take 32 bytes and the part about the boxes seven more, the last three
    // being one byte per box. Keeping 32 + 4 + 2 = 38 bytes cuts off the last box.
    EXPECT_FALSE(Reopened(bytes.left(32 + 4 + 2)));
}

TEST_F(SimulationTab, RunSaysWhatWentWrong)
{
    Open();
    ChooseGeography(6, cells);
    // The times are set without reporting a change to the list, so it is Run that has to notice
    // that day 15 comes after day 14. It must refuse before it calls the engine or logs a line.
    static_cast<TimeParameter*>(Par(44))->setTime(15 * 86400);
    static_cast<TimeParameter*>(Par(45))->setTime(14 * 86400);
    {
        BoxRecorder boxes;
        controller.log.clear();
        EXPECT_FALSE(dialog->Run());
        EXPECT_EQ(boxes.seen, QStringList { "Invalid parameters: The start time can't be greater than the end time" });
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_TRUE(controller.log.isEmpty());
    }
    // Equal start and end times are accepted, so the runs below get as far as the engine.
    static_cast<TimeParameter*>(Par(45))->setTime(15 * 86400);
    // Three kinds of exception with their own messages: std::bad_alloc must be told apart from
    // other standard exceptions although it derives from std::exception, and a thrown string
    // literal is a const char*, which a handler for std::exception doesn't catch.
    const std::pair<std::function<void()>, const char*> failures[] = {
        { [] { throw std::logic_error("no path"); },
          "<b>Method error:</b> Sequential Gaussian simulation terminated unexpectedly" },
        { [] { throw std::bad_alloc(); },
          "There is insufficient memory to run sequential Gaussian simulation (std::bad_alloc)" },
        { [] { throw "stuck"; },
          "<b>Method error:</b> Sequential Gaussian simulation encountered an illegal internal condition and was "
          "terminated (stuck)" },
    };
    for (const auto& [raise, logged] : failures) {
        SCOPED_TRACE(logged);
        failure = raise;
        controller.log.clear();
        runStates.clear();
        BoxRecorder boxes;
        EXPECT_FALSE(dialog->Run());
        ASSERT_EQ(boxes.seen.size(), 1);
        // At least three lines, so that the opening line, the message before the last and the
        // closing rule are different entries.
        ASSERT_GE(controller.log.size(), 3);
        EXPECT_TRUE(
            controller.log.first().startsWith(QStringLiteral("Sequential Gaussian simulation method invoked on ")));
        EXPECT_EQ(controller.log[controller.log.size() - 2], QString::fromUtf8(logged));
        EXPECT_EQ(controller.log.last(), QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
        // The run button is disabled for the run and enabled again even though the engine threw;
        // otherwise the user couldn't try again.
        EXPECT_EQ(runStates, (QList<bool> { false, true }));
    }
}
