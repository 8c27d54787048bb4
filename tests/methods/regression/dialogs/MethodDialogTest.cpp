// The six method tabs with a recording stand-in for their methods: the values each passes, hidden
// parameters included, in the order its method reads them; the refusals before a run, what a
// run logs, and what each kind of failure of the method shows and logs, the Run button usable
// again afterwards; and the model list kept by the store's signals.

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "DialogProject.h"
#include "OwnHomeWidgetApplication.h"
#include "DefinitionDialogs.h"
#include "DiscrimDlg.h"
#include "EditableListParameter.h"
#include "GeographyParameter.h"
#include "GWRegressionDlg.h"
#include "IntegerParameter.h"
#include "MixedRegressionDlg.h"
#include "PCADlg.h"
#include "ParameterList.h"
#include "PluginError.h"
#include "RegressionDlg.h"
#include "SpatialRegressionDlg.h"
#include "SpatialWeightSetParameter.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QBuffer>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTextBrowser>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>
#include <memory>
#include <new>

namespace {

// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it, so it must not be deleted
// here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

// Stands in for a tab's method. It counts the calls, keeps the parameters of the latest one and
// then does what the test chose in `behaviour`, which may return a result or throw.
struct Recorder
{
    int calls = 0;
    QVector<MethodParameter> values;
    // Success by default. It is read at the moment of the call, so a test may replace it after the
    // dialog has been opened.
    std::function<bool()> behaviour = [] { return true; };

    // The returned function refers to this object, so the recorder must outlive the dialogs that
    // hold it and must not move. Assigning a fresh `Recorder()` resets it in place and keeps
    // functions handed out earlier valid.
    MethodEntryPoint Entry()
    {
        // The call is counted and its values kept before `behaviour` runs, so a behaviour that
        // throws still leaves `calls` at 1 for the test to check.
        return [this](const QVector<MethodParameter>& given, MethodReport* report) {
            EXPECT_NE(report, nullptr);
            ++calls;
            values = given;
            return behaviour();
        };
    }
};

// The first three tabs work with ordinary regression models, while the last three each have a
// model kind of their own. `AddModel` and `Open` both rely on that split.
enum class Tab { Aspatial, Spatial, Gwr, Mixed, Pca, Discriminant };

// Gives each test one geography of ten points with three datasets, ways to add a model and open a
// tab on it, and helpers that operate the tab's fields by object name.
class MethodTabs : public DialogProject
{
protected:
    // The base set-up comes first because it installs the controller and the empty store that
    // everything after it uses. The dialogs are answered from here on, since an unanswered modal
    // box would block the test.
    void SetUp() override
    {
        DialogProject::SetUp();
        AnswerDialogs();
        geo = Points(10);
        y = Decimal(geo, "Y", QVector<double>(10, 1));
        x = Decimal(geo, "X", QVector<double>(10, 2));
        // Gives the ten objects the groups 0, 1, 0, 1 and so on, five in each, for the tests that
        // need a grouping variable.
        group = Integer(geo, "G", 10, 2);
    }

    // Adds a model of the tab's kind named `name` to geography g; its id.
    int AddModel(Tab tab, int g, const QString& name)
    {
        // A single term on X, used by the regression and mixed models. The datasets belong to
        // `geo` even when the model is added to another geography, which is enough for tests that
        // look at the model list alone.
        RegressionTerm term;
        term.datasetIds = { x };
        switch (tab) {
        case Tab::Mixed: {
            auto* model = new MixedRegressionModel(g, name, y, true, group, -1, true, { x }, { term }, {}, false);
            store.AddMixedRegressionModel(g, model);
            return model->GetId();
        }
        case Tab::Pca: {
            auto* model = new PCAModel(g, name, { x, y });
            store.AddPCAModel(g, model);
            return model->GetId();
        }
        case Tab::Discriminant: {
            auto* model = new DiscrimModel(g, name, group, { x, y });
            store.AddDiscrimModel(g, model);
            return model->GetId();
        }
        // The aspatial, spatial and GWR tabs share this kind, so a model added for one of them
        // would be listed by the other two as well.
        default: {
            auto* model = new RegressionModel(g, name, y, { x }, { term }, false);
            store.AddRegressionModel(g, model);
            return model->GetId();
        }
        }
    }

    // Builds the tab with the recorder as its method, connects it to the store and to `runStates`,
    // fills it and shows it. Models may be added before or after this call: the first are there
    // when the tab is filled, the later ones arrive through the store's signals.
    std::unique_ptr<MethodDialog> Open(Tab tab, const QList<int>& geographies)
    {
        std::unique_ptr<MethodDialog> dialog;
        // Stays as it is for the three tabs that use ordinary regression models; the other cases
        // replace it.
        ModelKind kind = ModelKind::Regression;
        switch (tab) {
        case Tab::Aspatial: dialog = std::make_unique<RegressionDlg>(recorder.Entry()); break;
        case Tab::Spatial: dialog = std::make_unique<SpatialRegressionDlg>(recorder.Entry()); break;
        case Tab::Gwr: dialog = std::make_unique<GWRegressionDlg>(recorder.Entry()); break;
        case Tab::Mixed:
            dialog = std::make_unique<MixedRegressionDlg>(recorder.Entry());
            kind = ModelKind::Mixed;
            break;
        case Tab::Pca:
            dialog = std::make_unique<PCADlg>(recorder.Entry());
            kind = ModelKind::PCA;
            break;
        case Tab::Discriminant:
            dialog = std::make_unique<DiscrimDlg>(recorder.Entry());
            kind = ModelKind::Discriminant;
            break;
        }
        ConnectModelSignals(&store, kind, dialog.get());
        // Connected before `Initialize`, so the state the tab reports while it is being filled is
        // recorded too. Tests that read `runStates.last()` straight after opening depend on this.
        QObject::connect(dialog->GetWidget(), &ParameterList::updateRunButtonState,
                         [this](bool enabled) { runStates.append(enabled); });
        // Datasets by geography and then by dataset id. A geography without datasets gets no entry
        // at all, because the outer key is made by the first insertion.
        QMap<int, QMap<int, DatasetProps>> datasets;
        for (int g : geographies)
            for (int id : DefinitionData(g).DatasetIds())
                datasets[g].insert(id, DefinitionData::Props(id));
        dialog->Initialize(Geographies(geographies), datasets, {}, {});
        // The user chooses the geography first.
        auto* chooser = dialog->findChild<GeographyParameter*>();
        // Changing the index from code does not emit `activated`, which Qt keeps for a user's
        // choice, so the signal is sent by hand. Nothing is done when the wanted geography is
        // already the current one.
        if (!geographies.isEmpty() && chooser->getCurrentGeoProps().id != geographies.first()) {
            QComboBox* combo = chooser->findChild<QComboBox*>();
            const int row = combo->findData(geographies.first());
            EXPECT_GE(row, 0);
            combo->setCurrentIndex(row);
            emit combo->activated(row);
        }
        // The window has to be exposed before the tests send it mouse and key events.
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // Finds a child by type and object name. The check does not stop the test, as a fatal one
    // cannot be used in a function that returns a value, and callers use the result at once, so
    // the name must exist in the tab.
    template <class Parameter>
    static Parameter* Find(MethodDialog* dialog, const char* name)
    {
        auto* parameter = dialog->findChild<Parameter*>(QString::fromLatin1(name));
        EXPECT_NE(parameter, nullptr) << name;
        return parameter;
    }
    // Chooses an entry by its visible text as a user would. Both steps are needed: the index
    // changes what is shown, and the emitted `activated` tells those who listen for a user's
    // choice. A failed assertion leaves this function, not the calling test.
    static void Pick(MethodDialog* dialog, const char* combo, const char* text)
    {
        auto* box = Find<CustomMethodParameter>(dialog, combo)->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr) << combo;
        const int row = box->findText(QString::fromLatin1(text));
        ASSERT_GE(row, 0) << text;
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    // Types over the present content. Selecting everything first makes the first key replace the
    // old text; without it "0.2" would be added to what is already there. Keys are used rather
    // than `setText`, so the field's validator and its editing signals take part.
    static void Type(MethodDialog* dialog, const char* name, const char* text)
    {
        auto* line = Find<CustomMethodParameter>(dialog, name)->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr) << name;
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(text));
    }

    // A member rather than a local of the tests, so it outlives the dialogs, which are locals and
    // hold a function that refers to it.
    Recorder recorder;
    // Each enabled state reported for the Run button, oldest first. All dialogs opened in a test
    // add to the same list, so tests look at its end or at what was added since a remembered size.
    QList<bool> runStates;
    int geo = -1, y = -1, x = -1, group = -1;
};

// One expected entry of the parameter vector. `field` says which member of the parameter is
// compared: `number` serves for 'i' and 'd', `text` for 't', and the other one is ignored.
struct Value
{
    int index;
    char field; // 'i' integer, 'd' decimal, 't' text
    // Also carries the integers. A double holds them exactly at this size, for instance the end
    // time 10 * 86400 = 864000, so converting back to `qint64` loses nothing.
    double number;
    const char* text;
};

// What one tab must pass. `size` is the length of the whole vector, so a parameter added or
// dropped fails the test even where `values` lists nothing for its index.
struct VectorCase
{
    Tab tab;
    const char* what;
    int size;
    std::vector<Value> values;
};

// The methods read their parameters by position, so this pins each tab's default values to their
// indices. Indices 0 and 1, the geography and the model, are checked in the loop for all tabs, as
// is the second geography of the discriminant tab.
TEST_F(MethodTabs, EachTabPassesItsWholeVectorInTheOrderItsMethodReadsIt)
{
    // The geography spans [0, End] and the box (-1000, -1000) to (1000, 1000): GWR's range starts
    // at half its diagonal, 1000 * sqrt(2) = 1414.2136, shown with six digits.
    const VectorCase cases[] = {
        { Tab::Aspatial,
          "aspatial",
          14,
          { { 2, 't', 0, "Linear" },
            { 3, 't', 0, "Full model" },
            { 4, 't', 0, "AIC" },
            { 5, 't', 0, "AIC" },
            { 6, 't', 0, "AIC" },
            { 7, 'd', 0.15, "" },
            { 8, 'd', 0.15, "" },
            { 9, 't', 0, "No" },
            { 11, 'i', 0, "" },
            { 12, 'i', End, "" },
            { 13, 't', 0, "Aspatial regression results" } } },
        { Tab::Spatial,
          "spatial",
          7,
          { { 2, 't', 0, "Spatial lag" },
            { 4, 'i', 0, "" },
            { 5, 'i', End, "" },
            { 6, 't', 0, "Spatial regression results" } } },
        { Tab::Gwr,
          "GWR",
          22,
          { { 2, 't', 0, "Same as source" },
            { 4, 't', 0, "Linear" },
            { 5, 't', 0, "Nearest neighbor" },
            { 6, 'd', 1414.21, "" },
            { 7, 'i', 20, "" },
            { 8, 't', 0, "Equal weights" },
            { 9, 't', 0, "Specify" },
            { 10, 'd', 100, "" },
            { 11, 't', 0, "No" },
            { 12, 'd', 1, "" },
            { 13, 'd', 100, "" },
            { 14, 'i', 100, "" },
            { 15, 't', 0, "No" },
            { 17, 'i', 0, "" },
            { 18, 'i', End, "" },
            { 19, 't', 0, "No" },
            { 20, 't', 0, "No" },
            { 21, 't', 0, "GWR" } } },
        { Tab::Mixed,
          "mixed",
          15,
          { { 2, 't', 0, "Linear" },
            { 3, 't', 0, "ML" },
            { 4, 't', 0, "Variance components" },
            { 5, 't', 0, "Newton-Raphson" },
            { 6, 'd', 1e-10, "" },
            { 7, 'i', 30, "" },
            { 8, 'i', 100, "" },
            { 9, 't', 0, "No" },
            { 11, 'i', 0, "" },
            { 12, 'i', End, "" },
            { 13, 't', 0, "Mixed model regression results" },
            { 14, 't', 0, "No" } } },
        { Tab::Pca,
          "PCA",
          6,
          { { 2, 't', 0, "Correlation matrix" },
            { 3, 'i', 0, "" },
            { 4, 'i', End, "" },
            { 5, 't', 0, "PCA results" } } },
        { Tab::Discriminant,
          "discriminant",
          10,
          { { 3, 't', 0, "Yes" },
            { 4, 't', 0, "Equal" },
            { 5, 't', 0, "Yes" },
            { 6, 't', 0, "Yes" },
            { 7, 'i', 0, "" },
            { 8, 'i', End, "" },
            { 9, 't', 0, "DA results (M)" } } },
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Done before `Open`, and in place, so that the function given to the new dialog counts
        // from zero.
        recorder = Recorder();
        controller.log.clear();
        const int model = AddModel(c.tab, geo, QStringLiteral("M"));
        auto dialog = Open(c.tab, { geo });
        dialog->Run();
        // Fatal, as is the size check below, because the code after them indexes into the recorded
        // values.
        ASSERT_EQ(recorder.calls, 1);
        const QVector<MethodParameter>& values = recorder.values;
        ASSERT_EQ(values.size(), c.size);
        EXPECT_EQ(values[0].integer, geo);
        EXPECT_EQ(values[1].integer, model);
        if (c.tab == Tab::Discriminant) {
            EXPECT_EQ(values[2].integer, geo);
        }
        for (const Value& v : c.values) {
            SCOPED_TRACE(v.index);
            // Decimals are compared to within a few units in the last place. The 1414.21 expected
            // of GWR therefore means that the tab passes the rounded number it shows, not the
            // unrounded 1414.2136.
            if (v.field == 't')
                EXPECT_EQ(values[v.index].text, QString::fromUtf8(v.text));
            else if (v.field == 'i')
                EXPECT_EQ(values[v.index].integer, qint64(v.number));
            else
                EXPECT_DOUBLE_EQ(values[v.index].decimal, v.number);
        }
        // A run that succeeds logs two texts: the header with the input parameters, and the
        // closing line of dashes.
        ASSERT_EQ(controller.log.size(), 2);
        EXPECT_TRUE(controller.log[0].contains(QStringLiteral("invoked on "))) << qPrintable(controller.log[0]);
        EXPECT_TRUE(controller.log[0].contains(QStringLiteral("Input parameters:\n")));
        EXPECT_TRUE(controller.log[0].contains(QStringLiteral("\"M\"")));
        EXPECT_EQ(controller.log[1], QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
        // The button goes off when the run starts and on again when it ends. Only the last two
        // states are compared, since opening the tab reports states of its own.
        EXPECT_EQ(runStates.mid(runStates.size() - 2), QList<bool>({ false, true }));
        // Removing the geography from the store drops its models, and adding it again makes it
        // ready for the next case. Otherwise the GWR tab, for instance, would also find the models
        // of the aspatial and spatial cases and might not run the new one.
        store.RemoveGeography(geo);
        store.AddGeography(geo);
    }
}

// One way for a run to be refused or to fail, with all that must be seen of it: the calls that
// reach the method, the boxes, the log and the state of the Run button.
struct FailureCase
{
    const char* what;
    Tab tab;
    // Applied to the opened tab just before the run, to bring its fields into the state under
    // test.
    std::function<void(MethodTabs*, MethodDialog*)> setting;
    std::function<bool()> behaviour;
    // 0 where the tab refuses before it calls the method, 1 where the method is reached, whatever
    // it does then.
    int calls;
    QStringList boxes;
    QStringList logged; // texts the log holds, in order, besides the header
    // False for refusals, which must not report any button state. True where the run began, after
    // which the states must be exactly off and then on, also when the method throws.
    bool runStateTouched;
};

TEST_F(MethodTabs, RefusalsAndFailuresShowTheirMessagesAndLeaveRunUsable)
{
    const QString dashes = QString(80, QLatin1Char('-')) + QLatin1Char('\n');
    const auto none = [](MethodTabs*, MethodDialog*) {};
    // One day past the end: 864000 + 86400 = 950400, compared with the tab's end time of 864000.
    const auto lateStart = [](MethodTabs*, MethodDialog* d) {
        Find<TimeParameter>(d, "mStartTimePar")->setTime(End + 86400);
    };
    // The limit case: a start equal to the end is accepted and the method runs.
    const auto equalTimes = [](MethodTabs*, MethodDialog* d) { Find<TimeParameter>(d, "mStartTimePar")->setTime(End); };
    // Makes a setting that has GWR search for a bandwidth between two typed limits. The inner
    // function copies the two pointers, not the characters, so the arguments must live as long as
    // the case; string literals do.
    const auto searchedBandwidth = [](const char* minimum, const char* maximum) {
        return [=](MethodTabs*, MethodDialog* d) {
            Pick(d, "mWeightMethodPar", "Gaussian");
            Pick(d, "mBandwidthMethodPar", "Calculate optimum");
            Pick(d, "mBandwidthRangePar", "Yes");
            Type(d, "mBandwidthMinPar", minimum);
            Type(d, "mBandwidthMaxPar", maximum);
        };
    };
    const auto succeeds = [] { return true; };
    const QString invalid = QStringLiteral("Invalid parameters: ");
    // Refusals come in pairs around their limit. A start after the end is refused and an equal one
    // runs; a bandwidth from 50 to 10 is refused and one from 10 to 10 runs. The remaining cases
    // go through the ways a method can end: false, an error with a call stack, exhausted memory, a
    // thrown text and a thrown number.
    const FailureCase cases[] = {
        { "start after end",
          Tab::Aspatial,
          lateStart,
          succeeds,
          0,
          { invalid + "The start time can't be greater than the end time" },
          {},
          false },
        { "start equal to end",
          Tab::Aspatial,
          equalTimes,
          succeeds,
          1,
          { "Method completed: Regression completed.  See the Log view for more information." },
          { dashes },
          true },
        { "start after end in the mixed tab",
          Tab::Mixed,
          lateStart,
          succeeds,
          0,
          { invalid + "The start time can't be greater than the end time" },
          {},
          false },
        { "bandwidth minimum above maximum",
          Tab::Gwr,
          searchedBandwidth("50", "10"),
          succeeds,
          0,
          { invalid + "The minimum bandwidth can't be greater than the maximum bandwidth" },
          {},
          false },
        { "bandwidth minimum equal to maximum",
          Tab::Gwr,
          searchedBandwidth("10", "10"),
          succeeds,
          1,
          { "Method completed: Geographically weighted regression completed.  See the Log view for more information." },
          { dashes },
          true },
        { "a method that stops with a message of its own",
          Tab::Aspatial,
          none,
          [] { return false; },
          1,
          {},
          { dashes },
          true },
        { "an internal error",
          Tab::Aspatial,
          none,
          []() -> bool { throw velt_error("singular matrix", "  frame one\n"); },
          1,
          { "Error: The regression method encountered an illegal internal condition and was terminated.  We apologize "
            "for any inconvenience." },
          { "<b>Method error:</b> The regression method terminated unexpectedly", dashes },
          true },
        { "memory exhausted",
          Tab::Spatial,
          none,
          []() -> bool { throw std::bad_alloc(); },
          1,
          { "Insufficient memory: There is insufficient memory to run spatial regression (std::bad_alloc)" },
          { "There is insufficient memory to run spatial regression (std::bad_alloc)", dashes },
          true },
        { "a thrown text",
          Tab::Pca,
          none,
          []() -> bool { throw "no components"; },
          1,
          { "Internal error: <b>Method error:</b> The PCA method encountered an illegal internal condition and was "
            "terminated (no components)" },
          { "<b>Method error:</b> The PCA method encountered an illegal internal condition and was terminated (no "
            "components)",
            dashes },
          true },
        { "anything else thrown",
          Tab::Discriminant,
          none,
          []() -> bool { throw 7; },
          1,
          { "Internal error: <b>Method error:</b> The Discriminant analysis method encountered an illegal internal "
            "condition and was terminated" },
          { "<b>Method error:</b> The Discriminant analysis method encountered an illegal internal condition and was "
            "terminated",
            dashes },
          true },
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        recorder = Recorder();
        // Must follow the reset above, which puts the default behaviour back.
        recorder.behaviour = c.behaviour;
        controller.log.clear();
        boxes.clear();
        errorDetails.clear();
        AddModel(c.tab, geo, QStringLiteral("M"));
        auto dialog = Open(c.tab, { geo });
        c.setting(this, dialog.get());
        // Taken after the setting was applied, because changing fields may itself report button
        // states. What comes after this count belongs to the run.
        const int states = runStates.size();
        dialog->Run();
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(boxes, c.boxes);
        // A copy, from which the header is removed so that the cases list just what follows it. A
        // refused run logs nothing, not even the header, so an empty log is compared as it is.
        QStringList logged = controller.log;
        if (!logged.isEmpty()) {
            EXPECT_TRUE(logged.takeFirst().contains(QStringLiteral("invoked on")));
        }
        EXPECT_EQ(logged, c.logged);
        if (c.runStateTouched)
            EXPECT_EQ(runStates.mid(states), QList<bool>({ false, true }));
        else
            EXPECT_EQ(runStates.size(), states);
        store.RemoveGeography(geo);
        store.AddGeography(geo);
    }
}

// The host moves each tab's panel into the main window's task manager; the dialog that built it
// is never shown. A box of the tab opens over the window the panel is shown in.
TEST_F(MethodTabs, CompletionAndRefusalBoxesOpenOverTheWindowThePanelIsShownIn)
{
    const struct
    {
        Tab tab;
        const char* completed;
    } cases[] = {
        { Tab::Aspatial, "Method completed: Regression completed.  See the Log view for more information." },
        { Tab::Spatial, "Method completed: Spatial regression completed.  See the Log view for more information." },
        { Tab::Gwr, "Method completed: Geographically weighted regression completed.  See the Log view for more "
                    "information." },
        { Tab::Pca, "Method completed: PCA completed.  See the Log view for more information." },
        { Tab::Discriminant, "Method completed: Discriminant analysis completed.  See the Log view for more "
                             "information." },
    };
    // Moves each panel out of its dialog before the run, then compares the window each box was
    // opened over with the main window. The run itself is still started through the dialog.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completed);
        recorder = Recorder();
        boxes.clear();
        boxWindows.clear();
        AddModel(c.tab, geo, QStringLiteral("M"));
        auto dialog = Open(c.tab, { geo });
        // Declared after `dialog` and so destroyed before it. A main window deletes its central
        // widget, which is why the panel is taken out again at the end of the pass.
        QMainWindow main;
        main.setWindowTitle(QStringLiteral("Main window"));
        QWidget* panel = dialog->GetWidget();
        // Makes the panel a child of the main window, so from here on `panel->window()` is `main`
        // and no longer the dialog.
        main.setCentralWidget(panel);
        main.show();
        dialog->Run();
        EXPECT_EQ(recorder.calls, 1);
        // Adds a second box, after the one for completion, so the first entry of `boxes` is still
        // the completion text. The field is looked up from the panel, as the dialog no longer has
        // it among its children.
        if (c.tab == Tab::Aspatial) {
            // A refusal before the run, too.
            auto* start = panel->findChild<TimeParameter*>(QStringLiteral("mStartTimePar"));
            ASSERT_TRUE(start);
            start->setTime(End + 86400);
            dialog->Run();
        }
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.front().toStdString(), c.completed);
        // Fatal, since the loop below uses one index for both lists.
        ASSERT_EQ(boxWindows.size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxWindows[i], &main) << boxes[i].toStdString() << " opened over "
                                            << (boxWindows[i] ? boxWindows[i]->metaObject()->className() : "nothing");
        // The panel goes back to its dialog, which deletes it.
        main.takeCentralWidget();
        // Ownership returns to the dialog, which is destroyed at the end of the pass and takes the
        // panel with it.
        panel->setParent(dialog.get());
        store.RemoveGeography(geo);
        store.AddGeography(geo);
    }
}

TEST_F(MethodTabs, TheErrorDialogShowsTheErrorWithItsCallStack)
{
    AddModel(Tab::Aspatial, geo, QStringLiteral("M"));
    auto dialog = Open(Tab::Aspatial, { geo });
    // Set after the tab was opened, which works because the recorder looks at `behaviour` during
    // the call.
    recorder.behaviour = []() -> bool { throw velt_error("singular matrix", "  frame one\n  frame two\n"); };
    dialog->Run();
    // The details consist of the error's text, an empty line, a heading and the call stack exactly
    // as it was thrown, with its indentation and final line break.
    EXPECT_EQ(errorDetails, QStringList({ "singular matrix\n\nCall stack:\n  frame one\n  frame two\n" }));
}

TEST_F(MethodTabs, AGeographyWithoutExtentIsRefusedForGwrBeforeAnythingIsLogged)
{
    // Four objects at the same place (5, 5), in a box without width or height. The builder
    // function returns false as soon as a point cannot be added.
    const int place = BuildGeography(QRectF(5, 5, 0, 0), 0, End, [] {
        for (int i = 0; i < 4; ++i)
            if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(5, 5), Span(0, End)))
                return false;
        return true;
    });
    ASSERT_GE(place, 0);
    const int dependent = Decimal(place, "Y", { 1, 2, 3, 4 });
    const int independent = Decimal(place, "X", { 4, 3, 2, 1 });
    // The model is built by hand because `AddModel` uses the datasets of `geo`, and this one needs
    // those of the new geography.
    RegressionTerm term;
    term.datasetIds = { independent };
    store.AddRegressionModel(
        place, new RegressionModel(place, QStringLiteral("M"), dependent, { independent }, { term }, false));
    auto dialog = Open(Tab::Gwr, { place });
    // Its range starts at 0, which the range refuses; with nearest neighbours Run is offered.
    EXPECT_EQ(Find<DecimalParameter>(dialog.get(), "mRangePar")->getMethodParameter().decimal, 0);
    // The Run button is on, so the refusal has to come from the run itself, not from a disabled
    // button.
    EXPECT_TRUE(runStates.last());
    dialog->Run();
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(boxes,
              QStringList({ "Method warning: This geography is not suitable for geographically weighted regression" }));
    // The check comes before the header is written, so a refused run leaves no trace in the log.
    EXPECT_TRUE(controller.log.isEmpty());
}

TEST_F(MethodTabs, NamesOutsideAsciiReachTheLogIntact)
{
    // The two letters outside ASCII take two bytes each in UTF-8. A conversion through a narrower
    // encoding on the way to the log would change them, and the quoted name would not be found.
    const QString name = QStringLiteral("M\u00fcll Stra\u00dfe");
    for (Tab tab : { Tab::Aspatial, Tab::Gwr, Tab::Mixed }) {
        controller.log.clear();
        AddModel(tab, geo, name);
        auto dialog = Open(tab, { geo });
        dialog->Run();
        ASSERT_FALSE(controller.log.isEmpty());
        EXPECT_TRUE(controller.log[0].contains(QLatin1Char('"') + name + QLatin1Char('"')))
            << qPrintable(controller.log[0]);
        store.RemoveGeography(geo);
        store.AddGeography(geo);
    }
}

TEST_F(MethodTabs, RunWithoutAModelWarnsAndRunsNothing)
{
    auto dialog = Open(Tab::Aspatial, { geo });
    EXPECT_FALSE(runStates.last());
    // Called directly, past the disabled button, to show that the run checks for a model by
    // itself. One box must appear and the method must not be reached.
    dialog->Run();
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(controller.log.isEmpty());
}

TEST_F(MethodTabs, TheModelListFollowsTheStoreForItsGeographyOnly)
{
    const int other = Points(3);
    auto dialog = Open(Tab::Aspatial, { geo, other });
    auto* list = Find<EditableListParameter>(dialog.get(), "regressionModelsPar");
    EXPECT_EQ(list->listWidget()->count(), 0);
    EXPECT_FALSE(runStates.last());
    // Two models that must not be listed: the right kind in the wrong geography, then the right
    // geography with the wrong kind.
    AddModel(Tab::Aspatial, other, QStringLiteral("elsewhere"));
    AddModel(Tab::Pca, geo, QStringLiteral("another kind"));
    EXPECT_EQ(list->listWidget()->count(), 0);
    const int first = AddModel(Tab::Aspatial, geo, QStringLiteral("first"));
    // The only entry is chosen at once, shown and can be run.
    EXPECT_EQ(list->getCurrentId(), first);
    EXPECT_TRUE(runStates.last());
    EXPECT_TRUE(Find<QTextBrowser>(dialog.get(), "mRegressionModelDefinition")
                    ->toPlainText()
                    .contains(QStringLiteral("first")));
    AddModel(Tab::Aspatial, geo, QStringLiteral("second"));
    // Redefines the model under a new name. The store's signal is then sent by hand, and it is
    // what the list and the definition text are expected to follow.
    store.GetRegressionModel(geo, first)->SetDefinition(geo, QStringLiteral("renamed"), y, { x }, {}, false);
    emit store.ModelRenamed(geo, first, QStringLiteral("renamed"));
    EXPECT_EQ(list->listWidget()->item(0)->text(), QStringLiteral("renamed"));
    EXPECT_TRUE(Find<QTextBrowser>(dialog.get(), "mRegressionModelDefinition")
                    ->toPlainText()
                    .contains(QStringLiteral("renamed")));
    store.RemoveRegressionModel(geo, first);
    // With "first" gone, the first remaining id is that of "second". Removing it leaves the list
    // empty, so there is nothing to modify or run.
    store.RemoveRegressionModel(geo, store.GetRegressionModelIds(geo).first());
    EXPECT_EQ(list->listWidget()->count(), 0);
    EXPECT_FALSE(list->modifyButton()->isEnabled());
    EXPECT_FALSE(runStates.last());
}

// A model made with the tab's Create is the one its Run then uses; another open tab keeps its choice.
TEST_F(MethodTabs, AModelCreatedInATabBecomesThatTabsChoice)
{
    auto dialog = Open(Tab::Aspatial, { geo });
    // A second tab on the same geography. Both choose "first", their only model, when it is added,
    // which gives the later comparison a common start.
    auto other = Open(Tab::Aspatial, { geo });
    const int first = AddModel(Tab::Aspatial, geo, QStringLiteral("first"));
    auto* list = Find<EditableListParameter>(dialog.get(), "regressionModelsPar");
    auto* otherList = Find<EditableListParameter>(other.get(), "regressionModelsPar");
    ASSERT_EQ(list->getCurrentId(), first);
    ASSERT_EQ(otherList->getCurrentId(), first);
    // Takes the place of the fixture's answerer, which would reject the definition dialog. This
    // one fills it in and accepts it.
    answerer = std::make_unique<ModalAnswerer>([](QWidget* modal) {
        auto* definition = qobject_cast<QDialog*>(modal);
        ASSERT_NE(definition, nullptr);
        // Queued, so that the steps run from the event loop after this handler has returned, when
        // the dialog is ready for clicks.
        QMetaObject::invokeMethod(
            definition,
            [definition] {
            auto* variables = definition->findChild<QListWidget*>(QStringLiteral("mIndependentVarsListBox"));
            const QList<QListWidgetItem*> found = variables->findItems(QStringLiteral("X"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            // The click goes to the viewport because the list draws its items there and
            // `visualItemRect` gives viewport coordinates.
            QTest::mouseClick(variables->viewport(), Qt::LeftButton, {},
                              variables->visualItemRect(found.first()).center());
            QTest::mouseClick(definition->findChild<QPushButton*>(QStringLiteral("mAddLinearTermButton")),
                              Qt::LeftButton);
            definition->findChild<QLineEdit*>(QStringLiteral("mModelNameLineEdit"))->setText(QStringLiteral("second"));
            QTest::mouseClick(definition->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
            },
            Qt::QueuedConnection);
    });
    // The definition dialog is opened, filled in and closed while this click is handled, so the
    // new model can be read from the store right after it.
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    const QList<int> ids = store.GetRegressionModelIds(geo);
    ASSERT_EQ(ids.size(), 2);
    const int second = ids.last();
    EXPECT_NE(second, first);
    // The tab that created the model moves on to it, while the other tab, which hears of it
    // through the store, stays with "first".
    EXPECT_EQ(list->getCurrentId(), second);
    EXPECT_TRUE(Find<QTextBrowser>(dialog.get(), "mRegressionModelDefinition")
                    ->toPlainText()
                    .contains(QStringLiteral("second")));
    EXPECT_EQ(otherList->getCurrentId(), first);
}

TEST_F(MethodTabs, StepwiseNeedsPToStayAtLeastPToEnterAndBestSubsetShowsItsTypesCriterion)
{
    AddModel(Tab::Aspatial, geo, QStringLiteral("M"));
    auto dialog = Open(Tab::Aspatial, { geo });
    EXPECT_TRUE(runStates.last());
    Pick(dialog.get(), "mSelectionType", "Forward stepwise");
    // With 0.2 to enter, staying at 0.1 turns Run off and staying at 0.2 turns it on again, so
    // equal values are allowed.
    Type(dialog.get(), "mPtoEnter", "0.2");
    Type(dialog.get(), "mPtoStay", "0.1");
    EXPECT_FALSE(runStates.last());
    Type(dialog.get(), "mPtoStay", "0.2");
    EXPECT_TRUE(runStates.last());
    Pick(dialog.get(), "mSelectionType", "Best subset");
    Pick(dialog.get(), "mRegressionTypePar", "Logistic");
    auto* stack = dialog->findChild<QStackedWidget*>(QStringLiteral("linOrNonlinselectionstack"));
    // The page follows the regression type: 1 for logistic and 2 for Poisson. The criterion of the
    // type just left must be disabled when the new one is enabled.
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_FALSE(Find<ComboBoxParameter>(dialog.get(), "mSubsetLinear")->isParameterEnabled());
    EXPECT_TRUE(Find<ComboBoxParameter>(dialog.get(), "mSubsetLogistic")->isParameterEnabled());
    Pick(dialog.get(), "mRegressionTypePar", "Poisson");
    EXPECT_EQ(stack->currentIndex(), 2);
    EXPECT_TRUE(Find<ComboBoxParameter>(dialog.get(), "mSubsetPoisson")->isParameterEnabled());
    EXPECT_FALSE(Find<ComboBoxParameter>(dialog.get(), "mSubsetLogistic")->isParameterEnabled());
}

// A text left in the range field when the settings are saved, and the range a newly opened tab
// must have after restoring them.
struct RangeCase
{
    const char* stored;
    double restored;
};

TEST_F(MethodTabs, ARestoredGwrRangeOfNothingIsTakenFromTheGeographyAgain)
{
    // Zero, an empty text and a text that is no number all count as no range, so half the diagonal
    // of the geography's box, 1414.21, is used instead. The 250 is a usable range and is kept.
    const RangeCase cases[] = { { "0", 1414.21 }, { "", 1414.21 }, { "abc", 1414.21 }, { "250", 250 } };
    AddModel(Tab::Gwr, geo, QStringLiteral("M"));
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.stored);
        auto written = Open(Tab::Gwr, { geo });
        Pick(written.get(), "mNeighborMethodPar", "Range");
        Pick(written.get(), "mBandwidthMethodPar", "Calculate optimum");
        // `setText` does not go through the line's validator, so texts that could not be typed,
        // such as "abc", can be stored.
        Find<DecimalParameter>(written.get(), "mRangePar")
            ->findChild<QLineEdit*>()
            ->setText(QString::fromLatin1(c.stored));
        QByteArray bytes;
        {
            // The inner block ends the writing stream before the bytes are read.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            written->SaveSettings(out);
        }
        auto restored = Open(Tab::Gwr, { geo });
        QDataStream in(bytes);
        restored->RestoreSettings(in, 202006);
        EXPECT_DOUBLE_EQ(Find<DecimalParameter>(restored.get(), "mRangePar")->getMethodParameter().decimal, c.restored);
        // The restored choices must also bring up their pages: "Range" is page 0 of its stack and
        // "Calculate optimum" page 1.
        EXPECT_EQ(restored->findChild<QStackedWidget*>(QStringLiteral("rangeNeighborStack"))->currentIndex(), 0);
        EXPECT_EQ(restored->findChild<QStackedWidget*>(QStringLiteral("bandwidthStack"))->currentIndex(), 1);
    }
}

TEST_F(MethodTabs, TheDiscriminantOutputFolderFollowsTheChosenModel)
{
    AddModel(Tab::Discriminant, geo, QStringLiteral("first"));
    auto dialog = Open(Tab::Discriminant, { geo });
    auto* folder = Find<StringParameter>(dialog.get(), "mOutputFolderPar");
    EXPECT_EQ(folder->getValueString(), QStringLiteral("DA results (first)"));
    AddModel(Tab::Discriminant, geo, QStringLiteral("second"));
    Type(dialog.get(), "mOutputFolderPar", "typed");
    // Row 1 is "second", the model added later. Choosing it replaces the typed folder name, so a
    // name of the user's own lasts only until another model is chosen.
    Find<EditableListParameter>(dialog.get(), "DiscrimModelsPar")->listWidget()->setCurrentRow(1);
    EXPECT_EQ(folder->getValueString(), QStringLiteral("DA results (second)"));
}

TEST_F(MethodTabs, GwrOffersPointGeographiesAndWeightsOfTheAnalysedOne)
{
    // A polygon geography, which the tab must leave out of its choices.
    const int polygons = BuildGeography(QRectF(0, 0, 10, 10), 0, End, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, End));
    });
    // A second point geography with a dataset of its own. It may be chosen for the analysis, but
    // the weight dataset must still be looked for in `geo`.
    const int others = Points(10);
    Decimal(others, "W", QVector<double>(10, 1));
    auto dialog = Open(Tab::Gwr, { geo, polygons, others });
    QStringList offered;
    QComboBox* geographies = Find<GeographyParameter>(dialog.get(), "mGeographyPar")->findChild<QComboBox*>();
    for (int row = 0; row < geographies->count(); ++row)
        offered.append(geographies->itemData(row).toString());
    // The entry with -1 comes first and stands for no geography; the two point geographies follow
    // in the order in which they were given.
    EXPECT_EQ(offered, QStringList({ "-1", QString::number(geo), QString::number(others) }));
    auto* weight = Find<DatasetParameter>(dialog.get(), "mWeightDatasetPar");
    EXPECT_EQ(weight->getCurrentGeoProps().id, geo);
}

TEST_F(MethodTabs, TheMixedTabsWeightOptionStaysOff)
{
    AddModel(Tab::Mixed, geo, QStringLiteral("M"));
    auto dialog = Open(Tab::Mixed, { geo });
    // Poisson is chosen to show that the weight option remains off with a type other than the
    // default one as well.
    Pick(dialog.get(), "mRegressionTypePar", "Poisson");
    EXPECT_FALSE(Find<BoolParameter>(dialog.get(), "mUseWeightSetPar")->isActive());
    EXPECT_FALSE(Find<DatasetParameter>(dialog.get(), "mWeightSetPar")->isActive());
    EXPECT_TRUE(Find<IntegerParameter>(dialog.get(), "integerParameter_2")->isActive());
    dialog->Run();
    // `value` returns a default parameter when the index does not exist, so a run that recorded
    // nothing fails the comparison instead of reading past the end.
    EXPECT_EQ(recorder.values.value(9).text, QStringLiteral("No"));
    EXPECT_EQ(recorder.values.value(2).text, QStringLiteral("Poisson"));
}

TEST_F(MethodTabs, TheSpatialTabAsksForANewWeightSetOfItsGeography)
{
    // The program has its weight set dialog.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::WeightSet, true);
    AddModel(Tab::Spatial, geo, QStringLiteral("M"));
    auto dialog = Open(Tab::Spatial, { geo });
    auto* weights = Find<SpatialWeightSetParameter>(dialog.get(), "spatialWeightSetParameter");
    auto* create = weights->findChild<QPushButton*>();
    ASSERT_NE(create, nullptr);
    // The tab does not open a dialog itself: it asks the application, and the recording controller
    // keeps the id of the geography it asked for.
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(controller.weightSetRequests, QList<int>({ geo }));
    // The setting is static and outlives the test, so it is switched off again for the tests that
    // follow.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::WeightSet, false);
}

} // namespace
