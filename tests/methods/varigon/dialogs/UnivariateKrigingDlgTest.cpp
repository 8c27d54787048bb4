// The univariate kriging tab as a user fills it: which engine arguments each configuration gives
// (checked by a recording engine), what the tab hides and switches as choices change, its settings
// kept and damaged settings refused, and Run's refusals and failures with what they show and log.

#include "varigon/KrigingArguments.h"
#include "../kriging/KrigingTestData.h"
#include "SearchRadius.h"
#include "UnivariateKrigingDlg.h"

#include "BoolParameter.h"
#include "CheckableComboBox.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetAccessAPI.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "FileLocationParameter.h"
#include "FreshBlockStore.h"
#include "GeographyAccessAPI.h"
#include "IntegerParameter.h"
#include "ModalAnswerer.h"
#include "OwnHomeWidgetApplication.h"
#include "TimeParameter.h"
#include "VariogramModelParameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <stdexcept>

namespace {

// The call runs during static initialisation, before main, so the environment is registered by the
// time the tests start. GoogleTest takes ownership of the object, so it must not be deleted here;
// the constant only gives the call a place at namespace scope.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

// A decimal dataset with its value statistics, as an imported one has them: the tab offers only
// datasets with values.
int Dataset(int geography, const QVector<double>& values)
{
    const int id = VELT_NewVectorDataset(geography, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
    // The span matches the 0 to 100 of both geographies below, and values holds one entry per
    // object: ten for the points, four for the polygons. A failed store is recorded as a test
    // failure, but the id is still returned.
    EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values, {}, false, true));
    return id;
}

class LogController : public ControllerBase
{
public:
    // Building the string from its characters makes a deep copy, so an entry shares no data with
    // the caller's text. One call gives one entry, which the tests rely on when they count back
    // from the end of the log.
    void AddToLog(const QString& text, bool) override { log.append(QString(text.constData(), text.size())); }
    QStringList log;
};

// SetUp stores the data and puts a recorder in place of the tab's engine; a test then opens a tab,
// drives its parameters by id, and reads what Run passed on from calls. The helpers and fields are
// public because the case tables use them through a plain KrigingTab reference, which protected
// access from a derived test class would not allow.
class KrigingTab : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
        // The engine is a static member shared by every tab in the process, so the earlier one is
        // kept here and TearDown puts it back for later tests.
        saved = UnivariateKrigingDlg::engine;
        // The lambda captures the fixture, so it must be replaced before the fixture goes.
        // Arguments are recorded before failure is called, so a run that throws still counts as a
        // call. With failure empty the engine reports success.
        UnivariateKrigingDlg::engine = [this](const KrigingArguments& a, const VariogramModelProps*, MethodReport*) {
            calls.append(a);
            if (failure)
                failure();
            return true;
        };
        // Ten points on a 100 x 50 extent; zinc values 1 to 10, population 100 to 1000.
        QVector<QPointF> points;
        QVector<double> zinc, population;
        // The points run from (0, 0) to (90, 45), short of the box's far corner. That separates
        // the two possible search radii: a quarter of the box's diagonal is 27.95, a quarter of
        // the points' own would be 25.16.
        for (int i = 0; i < 10; ++i) {
            points.append({ 10.0 * i, 5.0 * i });
            zinc.append(i + 1);
            population.append(100.0 * (i + 1));
        }
        samples = BuildGeography(QRectF(0, 0, 100, 50), 0, 100, [&] {
            for (const QPointF& p : points)
                if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100)))
                    return false;
            return true;
        });
        zincId = Dataset(samples, zinc);
        populationId = Dataset(samples, population);
        // The values equal those of zinc, but the dataset has an id of its own, so a check on the
        // id can tell a drift from the kriged variable.
        driftSource = Dataset(samples, zinc);
        cells = BuildGeography(QRectF(0, 0, 100, 50), 0, 100, [&] {
            // Four strips, each 25 wide and 50 high, cover the extent side by side: x from 0 to
            // 25, 25 to 50, 50 to 75 and 75 to 100.
            for (int i = 0; i < 4; ++i)
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(25.0 * i, 0, 25, 50),
                                            Span(0, 100)))
                    return false;
            return true;
        });
        localMeanId = Dataset(cells, { 1, 2, 3, 4 });
        driftDestination = Dataset(cells, { 4, 3, 2, 1 });
    }
    void TearDown() override
    {
        // The tab goes first, while the engine, the controller and the geographies it was opened
        // over still exist. The steps after it undo SetUp, with the base class last.
        dialog.reset();
        UnivariateKrigingDlg::engine = saved;
        qDeleteAll(controller.GetGeoData());
        // The objects were deleted on the line before, so the list is emptied at once to leave no
        // dangling pointers in it.
        controller.GetGeoData().clear();
        // The controller is a member of the fixture and dies with it, so the interface must let go
        // of its address here.
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

public:
    // A new tab over the project's geographies and datasets, as the host makes it.
    void Open()
    {
        // The tab gets copies of the properties, collected afresh at each call. The variogram
        // models are added to these copies and not to the store, so they exist only for tabs
        // opened here and only under zinc.
        QList<GeoProps> geographies;
        QMap<int, QMap<int, DatasetProps>> datasets;
        for (int id : { samples, cells }) {
            const GeoProps geography = VELT_GetGeographyProperties(id);
            geographies.append(geography);
            for (const DataId& dataset : geography.datasetIds)
                datasets[id].insert(int(dataset), VELT_GetDatasetProperties(int(dataset)));
        }
        // zinc has models of the traditional (7), Poisson (8) and residuals (9) estimators.
        const std::pair<int, int> models[] = { { 7, 0 }, { 8, 4 }, { 9, 2 } };
        // The second number of a pair is the estimator code the tab filters by. The three models
        // differ in it, so the model id that reaches the engine shows which kind the tab asked
        // for.
        for (const auto& [id, estimator] : models) {
            VariogramModelProps model;
            model.id = id;
            model.estimator = estimator;
            model.name = QStringLiteral("model %1").arg(id);
            datasets[samples][zincId].variogramModels.insert(id, model);
        }
        dialog = std::make_unique<UnivariateKrigingDlg>();
        // Connected before Initialize, so button states sent while the tab is being filled are
        // recorded too. The list is the sender and belongs to the tab, so the connection ends with
        // it.
        QObject::connect(List(), &ParameterList::updateRunButtonState, [this](bool state) { runStates.append(state); });
        dialog->Initialize(geographies, datasets, {}, {});
        List()->show();
    }

    ParameterList* List() const { return static_cast<ParameterList*>(dialog->GetWidget()); }
    template <class T>
    T* Find(const char* name) const
    {
        // The name must be the object name the tab gives the widget. A miss is reported with that
        // name before the null pointer is returned.
        T* found = List()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    CustomMethodParameter* Par(int id) const { return List()->findParameter(id); }
    // Chosen as the user would, and announced to the tab.
    void ChooseDataset(int id, int dataset)
    {
        // The cast is unchecked, here and in the helpers below, so the id must belong to a
        // parameter of the matching kind. The value is set before the announcement because the tab
        // reacts to what the parameter holds at that moment.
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
    void Yes(int id)
    {
        auto* parameter = static_cast<BoolParameter*>(Par(id));
        // On a combo box that is not editable this selects the item with that text and does
        // nothing if there is none, so the text must match the item exactly.
        parameter->combo()->setCurrentText(QStringLiteral("Yes"));
        List()->processChangedParameter(parameter);
    }
    void Type(int id, const QString& text)
    {
        auto* parameter = static_cast<NumberParameter*>(Par(id));
        QLineEdit* editor = parameter->findChild<QLineEdit*>();
        // setText does not send the signals of a user's edit, textEdited and editingFinished, so
        // the change is announced explicitly afterwards.
        editor->setText(text);
        List()->processChangedParameter(parameter);
    }
    // The source and destination every configuration starts from.
    void Basics()
    {
        // Each call replaces the tab, so earlier choices are gone. No variogram model is chosen
        // here: the model ids expected by the cases are the tab's own picks.
        Open();
        ChooseDataset(0, zincId);
        ChooseGeography(5, cells);
    }

    LogController controller;
    UnivariateKrigingDlg::Engine saved;
    std::unique_ptr<UnivariateKrigingDlg> dialog;
    QList<KrigingArguments> calls;
    QList<bool> runStates;
    // Empty means the engine succeeds. Once set it stays for the rest of the test; GoogleTest
    // builds a new fixture for the next one.
    std::function<void()> failure;
    int samples = -1, cells = -1;
    int zincId = -1, populationId = -1, driftSource = -1, localMeanId = -1, driftDestination = -1;
};

// Answers every box with `button` and records "title: text" (the exception dialog by its class).
struct BoxRecorder
{
    explicit BoxRecorder(QMessageBox::StandardButton button = QMessageBox::Ok)
        : answerer([this, button](QWidget* modal) {
              // The callback writes to this object through its address, so a recorder must stay
              // where it was built and must not be copied.
              if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                  seen.append(box->windowTitle() + QStringLiteral(": ") + box->text());
                  // A box may lack the wanted button, as when a No is prepared for a question and
                  // a plain message follows. Its first button is then clicked, so the box still
                  // closes and Run can go on.
                  QAbstractButton* answer = box->button(button) ? box->button(button) : box->buttons().first();
                  answer->click();
              } else {
                  seen.append(QString::fromLatin1(modal->metaObject()->className()));
                  modal->close();
              }
          })
    {
    }
    // Declared before answerer, so the list exists before the callback can run and outlives it.
    QStringList seen;
    ModalAnswerer answerer;
};

} // namespace

// Each case starts from a new tab with the basic source and destination, changes only what it
// names, and goes through Run, so the checks see exactly what the engine is handed. Values a case
// does not set are the tab's defaults.
TEST_F(KrigingTab, EachConfigurationGivesTheEngineItsArguments)
{
    struct Case
    {
        const char* what;
        std::function<void(KrigingTab&)> set;
        std::function<void(const KrigingTab&, const KrigingArguments&)> check;
    };
    const Case cases[] = {
        { "point source, ordinary kriging onto polygons", [](KrigingTab&) {},
          [](const KrigingTab& t, const KrigingArguments& a) {
              EXPECT_EQ(a.srcDatasetId, t.zincId);
              EXPECT_EQ(a.variogramModelId, 7);
              EXPECT_EQ(a.srcDiscScheme, 0) << "a point source has nothing to discretize";
              EXPECT_EQ(a.destGeographyId, t.cells);
              EXPECT_EQ(a.destDiscScheme, 1);
              EXPECT_EQ(a.maskDatasetId, -1);
              EXPECT_EQ(a.estimationType, 0);
              // The cases without secondary information show the codes: 0 is simple, 1 ordinary
              // and 2 trend kriging.
              EXPECT_EQ(a.basicKrigingType, 1);
              EXPECT_EQ(a.populationAdjustment, 0);
              EXPECT_EQ(a.minObservations, 1);
              EXPECT_EQ(a.maxObservations, 16);
              // A quarter of the diagonal of the geography's 100 x 50 box, to six digits.
              const double r = 27.9508;
              // The exact quarter is 27.95085 (111.8034 / 4). EXPECT_DOUBLE_EQ allows only a few
              // units in the last place, so this holds because the tab passes the rounded number
              // and not the full one.
              EXPECT_DOUBLE_EQ(a.majorRadius, r);
              EXPECT_DOUBLE_EQ(a.minorRadius, r);
              EXPECT_EQ(a.azimuth, 0.0);
              EXPECT_FALSE(a.backTransform);
              EXPECT_EQ(a.outputFolder, QStringLiteral("Kriging datasets"));
              EXPECT_EQ(a.estimateName, QStringLiteral("kriging estimate"));
              EXPECT_EQ(a.varianceName, QStringLiteral("kriging variance"));
              EXPECT_TRUE(a.logNewDatasets);
              EXPECT_FALSE(a.useWeightSet);
              EXPECT_EQ(a.srcDrift[0], -1);
          } },
        { "simple kriging around the data's mean",
          [](KrigingTab& t) { t.Find<QRadioButton>("mSimpleKrigingWithNoSecInfoRadioButton")->click(); },
          [](const KrigingTab&, const KrigingArguments& a) {
              EXPECT_EQ(a.basicKrigingType, 0);
              EXPECT_DOUBLE_EQ(a.globalMean, 5.5); // (1 + ... + 10) / 10
          } },
        { "a trend in X and Y",
          [](KrigingTab& t) { t.Find<QRadioButton>("mTrendKrigingWithNoSecInfoRadioButton")->click(); },
          [](const KrigingTab&, const KrigingArguments& a) {
              EXPECT_EQ(a.basicKrigingType, 2);
              // Only the radio button was clicked, so the linear terms are on and the quadratic
              // ones off by default.
              EXPECT_TRUE(a.trendX && a.trendY);
              EXPECT_FALSE(a.trendXX || a.trendXY || a.trendYY);
              EXPECT_EQ(a.globalMean, 0.0);
          } },
        { "simple kriging with a local mean",
          [](KrigingTab& t) {
              // No kriging kind is clicked after this, so type 0 without drifts is what the tab
              // starts with once secondary information is chosen.
              t.Choose(11, 1);
              t.ChooseDataset(15, t.localMeanId);
          },
          [](const KrigingTab& t, const KrigingArguments& a) {
              EXPECT_EQ(a.estimationType, 1);
              EXPECT_EQ(a.basicKrigingType, 0);
              EXPECT_EQ(a.useExternalDrifts, 0);
              EXPECT_EQ(a.localMeanDatasetId, t.localMeanId);
              EXPECT_FALSE(a.factorial);
              EXPECT_EQ(a.variogramModelId, 9) << "a local mean takes a model of residuals";
          } },
        { "external drifts through the second pair",
          [](KrigingTab& t) {
              t.Choose(11, 1);
              t.Find<QRadioButton>("mDriftKrigingWithSecInfoRadioButton")->click();
              t.Find<QCheckBox>("mSpecifyDriftDataset2CheckBox")->click();
              t.ChooseDataset(19, t.driftSource);
              t.ChooseDataset(20, t.driftDestination);
          },
          [](const KrigingTab& t, const KrigingArguments& a) {
              EXPECT_EQ(a.basicKrigingType, 1);
              EXPECT_EQ(a.useExternalDrifts, 1);
              EXPECT_EQ(a.localMeanDatasetId, -1);
              // A pair keeps its own slot: parameters 19 and 20 fill index 1 and index 0 stays at
              // -1. Drifts are not moved up to close a gap.
              EXPECT_EQ(a.srcDrift[0], -1);
              EXPECT_EQ(a.srcDrift[1], t.driftSource);
              EXPECT_EQ(a.destDrift[1], t.driftDestination);
              EXPECT_EQ(a.srcDrift[2], -1);
          } },
        { "a normal-score back transform with a hyperbolic upper tail",
          [](KrigingTab& t) {
              t.Yes(33);
              t.ChooseDataset(35, t.zincId);
              t.Yes(41);
              t.Choose(42, 1);
          },
          [](const KrigingTab& t, const KrigingArguments& a) {
              EXPECT_TRUE(a.backTransform);
              EXPECT_EQ(a.backTransformFunction, QStringLiteral("Normal score"));
              EXPECT_EQ(a.btReferenceDatasetId, t.zincId);
              // The reference dataset's range fills the limits.
              EXPECT_EQ(a.minSimulatedValue, 1.0);
              EXPECT_EQ(a.maxSimulatedValue, 10.0);
              EXPECT_TRUE(a.useUpperTail);
              EXPECT_EQ(a.upperTailType, 1);
              EXPECT_FALSE(a.useLowerTail);
          } },
        { "Poisson population adjustment",
          [](KrigingTab& t) {
              // The back transform is switched on first, so that the check below shows the
              // adjustment turning it off and not merely a default.
              t.Yes(33);
              t.Choose(23, 1);
              t.ChooseDataset(24, t.populationId);
          },
          [](const KrigingTab& t, const KrigingArguments& a) {
              EXPECT_EQ(a.populationAdjustment, 1);
              EXPECT_EQ(a.populationDatasetId, t.populationId);
              // The case leaves the denominator alone, so this is its default.
              EXPECT_EQ(a.populationDenominator, 100000);
              EXPECT_FALSE(a.backTransform) << "the adjustment switches the back transform off";
              EXPECT_EQ(a.variogramModelId, 8) << "only the Poisson model is offered";
          } },
        { "random points in each destination polygon",
          [](KrigingTab& t) {
              t.Find<QRadioButton>("mDestinationDiscretizationByPointsRadioButton")->click();
              t.Find<QSpinBox>("mDestinationDiscretizationRandomPointCountSpinBox")->setValue(30);
          },
          [](const KrigingTab&, const KrigingArguments& a) {
              EXPECT_EQ(a.destDiscScheme, 3);
              EXPECT_EQ(a.destRandomPointCount, 30);
              EXPECT_EQ(a.destDiscGeography, -1);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives through the whole table, so the calls of the case before must go or
        // the count of one below would not hold.
        calls.clear();
        Basics();
        c.set(*this);
        EXPECT_TRUE(dialog->IsInputValid()) << dialog->GetInputSummary().toStdString();
        // It must exist before Run, because a modal box holds Run up until something answers it.
        BoxRecorder boxes;
        EXPECT_TRUE(dialog->Run());
        ASSERT_EQ(calls.size(), 1);
        c.check(*this, calls.first());
        EXPECT_EQ(
            boxes.seen,
            QStringList { "Method completed: Univariate kriging completed.  See the Log view for more information" });
        // The list also holds states sent while the tab was opened and filled, so only the last
        // one speaks for the button after Run.
        ASSERT_FALSE(runStates.isEmpty());
        EXPECT_TRUE(runStates.last());
    }
}

// What the tab shows and hides as the choices change.
TEST_F(KrigingTab, ChoicesSwitchWhatTheTabOffers)
{
    // All steps share one tab and start from the state the step before left, so their order
    // matters. Secondary information, for instance, can only take the adjustment back to None
    // because Poisson is still chosen at that point.
    Basics();
    auto* custom = Par(1);
    EXPECT_FALSE(custom->isParameterEnabled()) << "points take no custom centroids";
    EXPECT_FALSE(Find<QRadioButton>("mSourceDiscretizationByCentroidsRadioButton")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>("mDestinationDiscretizationByCentroidsRadioButton")->isEnabled());
    EXPECT_EQ(Find<QLabel>("destinationPointCountPerObjectLabel")->text(), QStringLiteral("Points per polygon:"));

    // Equal radii leave no direction: the azimuth is off and reads 0.0; unequal radii bring it back.
    auto* azimuth = Par(32);
    EXPECT_FALSE(azimuth->isParameterEnabled());
    // Both radii start at 27.9508. The minor one becomes 10, which makes them unequal, and then
    // the major one follows to 10, which makes them equal again.
    Type(31, QStringLiteral("10"));
    EXPECT_TRUE(azimuth->isParameterEnabled());
    Type(30, QStringLiteral("10"));
    EXPECT_FALSE(azimuth->isParameterEnabled());
    EXPECT_EQ(azimuth->findChild<QLineEdit*>()->text(), QStringLiteral("0.0"));

    // Poisson: no back transform, the note shown, a Poisson model asked for.
    Choose(23, 1);
    EXPECT_FALSE(Par(33)->isParameterEnabled());
    EXPECT_FALSE(Find<QLabel>("noBackXFormLabel")->isHidden());
    EXPECT_EQ(Par(26)->getParName(), QStringLiteral("Poisson variogram model"));
    // 16 is 1 shifted left by 4, the estimator code of the Poisson model in Open. In the same way
    // the 4 expected for residuals below is 1 shifted left by 2.
    EXPECT_EQ(int(static_cast<VariogramModelParameter*>(Par(26))->getEstimatorType()), 16);
    // Secondary information takes the adjustment back to None and disables it.
    Choose(11, 1);
    EXPECT_EQ(Par(23)->getValueString(), QStringLiteral("None"));
    EXPECT_FALSE(Par(23)->isParameterEnabled());
    EXPECT_EQ(Par(26)->getParName(), QStringLiteral("Residuals variogram model"));
    EXPECT_EQ(int(static_cast<VariogramModelParameter*>(Par(26))->getEstimatorType()), 4);

    // Drifts: the last checked pair stays checked.
    Find<QRadioButton>("mDriftKrigingWithSecInfoRadioButton")->click();
    auto* pair1 = Find<QCheckBox>("mSpecifyDriftDataset1CheckBox");
    pair1->click();
    // The second click proves something only if the box is checked before it, so the test stops
    // here otherwise.
    ASSERT_TRUE(pair1->isChecked());
    pair1->click();
    EXPECT_TRUE(pair1->isChecked());

    // Quadrant searches name their maximum per quadrant.
    Choose(27, 1);
    EXPECT_EQ(Par(29)->getParName(), QStringLiteral("Maximum observations per quadrant"));
    Choose(27, 0);
    EXPECT_EQ(Par(29)->getParName(), QStringLiteral("Maximum observations"));

    // Back without secondary information the adjustment is offered only to ordinary kriging,
    // whichever kind was chosen before the estimation type changed.
    for (const char* kind : { "mSimpleKrigingWithNoSecInfoRadioButton", "mTrendKrigingWithNoSecInfoRadioButton",
                              "mOrdinaryKrigingWithNoSecInfoRadioButton" }) {
        SCOPED_TRACE(kind);
        Choose(11, 0);
        Find<QRadioButton>(kind)->click();
        // Going to secondary information and back makes the tab work out the adjustment's state
        // again from the kind still selected. Simple and trend must leave it disabled, ordinary
        // must enable it.
        Choose(11, 1);
        Choose(11, 0);
        EXPECT_EQ(Par(23)->isParameterEnabled(),
                  Find<QRadioButton>("mOrdinaryKrigingWithNoSecInfoRadioButton")->isChecked());
    }
}

TEST_F(KrigingTab, SettingsComeBackAndDamagedOnesAreRefused)
{
    Basics();
    Choose(11, 1);
    Find<QRadioButton>("mDriftKrigingWithSecInfoRadioButton")->click();
    Find<QCheckBox>("mSpecifyDriftDataset3CheckBox")->click();
    ChooseDataset(21, driftSource);
    ChooseDataset(22, driftDestination);
    Type(30, QStringLiteral("40"));
    Type(31, QStringLiteral("20"));
    // Typed after the radii, because the azimuth can be set only while they differ, here 40 and
    // 20.
    Type(32, QStringLiteral("30"));
    Find<QRadioButton>("mDestinationDiscretizationByPointsRadioButton")->click();
    Find<QSpinBox>("mDestinationDiscretizationRandomPointCountSpinBox")->setValue(20);
    const KrigingArguments before = dialog->ReadArguments();
    QByteArray bytes;
    {
        // The inner scope ends the stream, so the bytes are complete before they are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        dialog->SaveSettings(out);
    }
    // The eight integers, the drift boxes, the closing 1.
    QDataStream head(bytes);
    qint32 eight[8];
    for (qint32& v : eight)
        head >> v;
    // The settings hold the chosen source scheme, 1, although the engine is given 0 for a point
    // source. Index 3 is the destination scheme, 5 its random point count, 6 the estimation type
    // and 7 the kriging type.
    EXPECT_EQ(eight[0], 1);
    EXPECT_EQ(eight[3], 3);
    EXPECT_EQ(eight[5], 20);
    EXPECT_EQ(eight[6], 1);
    EXPECT_EQ(eight[7], 1);
    quint8 boxes[3];
    for (quint8& b : boxes)
        head >> b;
    EXPECT_EQ(boxes[0] + boxes[1] + boxes[2], 1);
    EXPECT_EQ(boxes[2], 1);

    // A new tab with nothing chosen, so whatever matches below has come from the bytes.
    Open();
    QDataStream in(bytes);
    ASSERT_TRUE(dialog->RestoreSettings(in, in.version()));
    const KrigingArguments after = dialog->ReadArguments();
    EXPECT_EQ(after.srcDatasetId, before.srcDatasetId);
    EXPECT_EQ(after.destGeographyId, before.destGeographyId);
    EXPECT_EQ(after.estimationType, 1);
    EXPECT_EQ(after.basicKrigingType, 1);
    EXPECT_EQ(after.srcDrift[2], driftSource);
    EXPECT_EQ(after.destDrift[2], driftDestination);
    EXPECT_EQ(after.destDiscScheme, 3);
    EXPECT_EQ(after.destRandomPointCount, 20);
    EXPECT_EQ(after.majorRadius, 40.0);
    EXPECT_EQ(after.minorRadius, 20.0);
    EXPECT_EQ(after.azimuth, 30.0);

    struct Damage
    {
        int at; // which of the eight integers
        qint32 value;
        const char* logged;
    };
    const Damage damages[] = {
        { 0, 4, "Invalid discretization type" },
        { 3, 0, "Invalid discretization type" },
        { 6, 3, "Invalid estimation type" },
        { 7, 2, "Invalid kriging type" },
    };
    // One integer is damaged at a time and the others stay valid, so the refusal and its message
    // belong to that integer alone.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.logged);
        QByteArray damaged = bytes;
        // QDataStream writes big-endian by default, so the value is put in that order before it is
        // copied over. Index 3, for example, covers bytes 12 to 15. data() detaches the copy, so
        // bytes stays intact for the next case.
        qint32 big = qToBigEndian(d.value);
        memcpy(damaged.data() + 4 * d.at, &big, 4);
        controller.log.clear();
        Open();
        QDataStream bad(damaged);
        EXPECT_FALSE(dialog->RestoreSettings(bad, bad.version()));
        ASSERT_FALSE(controller.log.isEmpty());
        EXPECT_TRUE(controller.log.last().contains(QString::fromLatin1(d.logged)))
            << controller.log.last().toStdString();
    }
    // The eight integers take 32 bytes and the three boxes one each. The lengths give an empty
    // stream, a cut inside the second integer, one byte too few for the eighth, and an end right
    // after the boxes with the rest absent.
    for (int length : { 0, 7, 31, 35 }) {
        Open();
        QDataStream cut(bytes.left(length));
        EXPECT_FALSE(dialog->RestoreSettings(cut, cut.version())) << length;
    }
}

TEST_F(KrigingTab, RunRefusesAReversedTimeAndSaysWhatWentWrong)
{
    Basics();
    // A start after the end: the box, no call, nothing logged.
    // The times are days.
    static_cast<TimeParameter*>(Par(44))->setTime(2 * 86400);
    static_cast<TimeParameter*>(Par(45))->setTime(86400);
    {
        BoxRecorder boxes;
        controller.log.clear();
        EXPECT_FALSE(dialog->Run());
        EXPECT_EQ(boxes.seen, QStringList { "Invalid parameters: The start time can't be greater than the end time" });
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_TRUE(controller.log.isEmpty());
    }
    // Start and end are now equal, which must be accepted: the runs below get past the time check
    // and reach the engine.
    static_cast<TimeParameter*>(Par(45))->setTime(2 * 86400);

    const QString separator = QString(80, QLatin1Char('-')) + QLatin1Char('\n');
    struct Failure
    {
        std::function<void()> raise;
        const char* box;
        const char* logged;
    };
    // One case for each kind of throw: an exception with its own dialog, lack of memory, a text
    // and a bare number, which has no text to show in parentheses. std::bad_alloc is itself a
    // std::exception, so its message appears only while Run handles it ahead of the general kind.
    // The name in its parentheses is what() as libstdc++ and libc++ word it.
    const Failure failures[] = {
        { [] { throw std::logic_error("singular"); }, "VELTExceptionDlg",
          "<b>Method error:</b> Univariate kriging terminated unexpectedly" },
        { [] { throw std::bad_alloc(); },
          "Insufficient memory: There is insufficient memory to run univariate kriging (std::bad_alloc)",
          "There is insufficient memory to run univariate kriging (std::bad_alloc)" },
        { [] { throw "no tree"; },
          "Internal error: <b>Method error:</b> The univariate kriging method encountered an illegal internal "
          "condition and was terminated (no tree)",
          "<b>Method error:</b> The univariate kriging method encountered an illegal internal condition and was "
          "terminated (no tree)" },
        { [] { throw 7; },
          "Internal error: <b>Method error:</b> The univariate kriging method encountered an illegal internal "
          "condition and was terminated",
          "<b>Method error:</b> The univariate kriging method encountered an illegal internal condition and was "
          "terminated" },
    };
    // The same tab is run four times, so this also shows that a failed run leaves it ready for
    // another.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.logged);
        failure = f.raise;
        controller.log.clear();
        runStates.clear();
        BoxRecorder boxes;
        EXPECT_FALSE(dialog->Run());
        EXPECT_EQ(boxes.seen, QStringList { QString::fromUtf8(f.box) });
        // The opening line, the message and the separator are the least a failed run logs. The
        // size is checked first because the message is found by counting back from the end.
        ASSERT_GE(controller.log.size(), 3);
        EXPECT_TRUE(controller.log.first().startsWith(QStringLiteral("Univariate Kriging method invoked on ")));
        EXPECT_EQ(controller.log[controller.log.size() - 2], QString::fromUtf8(f.logged));
        EXPECT_EQ(controller.log.last(), separator);
        // The button goes off when Run starts and comes back even though the engine threw. The
        // list was cleared above, so these two states are all that Run sent.
        EXPECT_EQ(runStates, (QList<bool> { false, true }));
    }
}

// A matrix file named by the settings may already be there (the project may come from elsewhere):
// Run asks before the engine may replace it, and only then; the answer goes to the engine.
TEST_F(KrigingTab, RunAsksBeforeAnExistingMatrixFileIsReplaced)
{
    struct Case
    {
        const char* what;
        bool matrixOn, fileThere;
        QMessageBox::StandardButton answer;
        int questions;
        bool replace;
    };
    const Case cases[] = {
        { "a new file", true, false, QMessageBox::Yes, 0, false },
        { "an existing file, Yes", true, true, QMessageBox::Yes, 1, true },
        { "an existing file, No", true, true, QMessageBox::No, 1, false },
        { "no matrix file asked for", false, true, QMessageBox::Yes, 0, false },
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("systems.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins without the file, whatever the one before left in the folder.
        QFile::remove(path);
        if (c.fileThere) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        calls.clear();
        Basics();
        if (c.matrixOn) {
            Yes(47);
            auto* location = static_cast<FileLocationParameter*>(Par(48));
            location->pathField()->setText(path);
            List()->processChangedParameter(location);
        }
        BoxRecorder boxes(c.answer);
        // A No does not cancel the run: the engine is still called and learns from
        // replaceMatrixFile that it may not replace the file.
        EXPECT_TRUE(dialog->Run());
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.first().writeMatrixFile, c.matrixOn);
        EXPECT_EQ(calls.first().replaceMatrixFile, c.replace);
        // The completion box is recorded as well, so the question is counted by its full text
        // instead of comparing the whole list.
        EXPECT_EQ(boxes.seen.count(QStringLiteral("Kriging matrix file: The kriging matrix file %1 already exists.  "
                                                  "Replace it?")
                                       .arg(QDir::toNativeSeparators(path))),
                  c.questions)
            << boxes.seen.join('\n').toStdString();
    }
}

// The closed form R = sqrt(2n / (k D)) with the review's hand cases.
TEST(MinimumSearchRadius, MatchesTheSectorArea)
{
    // With k = pi / 2 the formula becomes sqrt(4n / (pi D)), the radius at which a quarter disc
    // holds n points. For n = 16 and D = 1 that is sqrt(20.37) = 4.5135, and pi times 20.37 / 4 is
    // 16 again.
    EXPECT_NEAR(MinimumSearchRadius(16, 0, 1), std::sqrt(4 * 16 / M_PI), 1e-12);
    EXPECT_NEAR(MinimumSearchRadius(16, 1.0, 1), 4.5135, 1e-4);
    // Half the density doubles the squared radius, from 20.37 to 40.74, so the radius grows to
    // about 6.383. The cases with 1.0 and 2.0 in the middle expect the same radius as the one with
    // 0.
    EXPECT_NEAR(MinimumSearchRadius(16, 0, 0.5), std::sqrt(8 * 16 / M_PI), 1e-12);
    EXPECT_NEAR(MinimumSearchRadius(16, 2.0, 1), std::sqrt(4 * 16 / M_PI), 1e-12);
}
