// Mixed model regression in the running program, used as a new user would: lme4's sleepstudy
// imported from the dBASE table mixed.R wrote (tests/data/mixed) through File > Import, the method
// opened from the Methods menu, a mixed model made with Create (Reaction on Days, Subject as the
// subject field, the intercept and Days random), then Run with the tab's settings (ML, variance
// components, Newton-Raphson). The six datasets of the observations hold lmer's means
// (mixed.txt), the residual map opens, and the plug-in's stored models are the same bytes after
// the run as before.

#include "../importdialogs/ImportDialogFixture.h"

#include "EditableListParameter.h"
#include "PluginAPI.h"
#include "TestPaths.h"
#include "frames/MLogView.h"
#include "map/MMapWindow.h"
#include "methods/MTaskManagerView.h"

#include <QFile>
#include <QLibrary>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextStream>

#include <cmath>

namespace {

// Created before main() runs the tests, so that the application exists for the widgets they open;
// googletest takes ownership.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// One key's numbers of one case of mixed.txt.
QVector<double> Reference(const QString& name, const QString& key)
{
    // The file is plain text: a line "case NAME" opens a case, and the lines after it hold a key
    // and its numbers, separated by spaces.
    QFile file(TestPaths::Data(QStringLiteral("mixed/mixed.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    bool inCase = false;
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        // Each "case" line sets the flag anew, so a key is matched only inside the wanted case.
        // value(1) gives an empty string for a line without a name, where an index would be out of
        // range.
        if (words[0] == QLatin1String("case"))
            inCase = words.value(1) == name;
        else if (inCase && words[0] == key) {
            QVector<double> values;
            // Starts at 1 to leave out the key: "marginal 1.5 2 3" gives { 1.5, 2, 3 }. The first
            // matching line ends the search.
            for (int i = 1; i < words.size(); ++i)
                values << words[i].toDouble();
            return values;
        }
    }
    // A case or key that is not found gives an empty vector and no failure here, so it shows only
    // when a caller checks the size.
    return {};
}

// Helpers for one run through the real windows: reading the plug-in's stored models, opening the
// method's tab and fetching a dataset's numbers. Those that return a value use EXPECT, since
// googletest's ASSERT macros compile only in functions returning void.
class MixedPanel : public ImportDialogFixture
{
protected:
    // The Regression plug-in's project record of its models, as the program saves it.
    static QByteArray StoredModels()
    {
        // QLibrary objects for one file share the library already loaded in the process, so this
        // reaches the models the running program holds. resolve() would load the library if
        // needed, and the destructor does not unload it.
        QLibrary plugin(TestPaths::MethodsFolder() + QStringLiteral("/Regression"));
        const auto save = reinterpret_cast<void (*)(QDataStream&)>(plugin.resolve("SaveDLLState"));
        EXPECT_NE(save, nullptr) << plugin.errorString().toStdString();
        QByteArray bytes;
        if (save) {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            save(out);
        }
        return bytes;
    }

    // Gives the tab's list of models, or null with a failure recorded when a menu is absent or the
    // list does not show up in time.
    EditableListParameter* OpenMixedModelTab()
    {
        auto* methods = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Methods"));
        EXPECT_NE(methods, nullptr);
        if (!methods)
            return nullptr;
        QMenu* regression = methods->findChild<QMenu*>(QStringLiteral("Regression"));
        EXPECT_NE(regression, nullptr);
        if (!regression)
            return nullptr;
        // Triggers the entry by its text. If no text matches, nothing is triggered and the wait
        // below runs out.
        for (QAction* action : regression->actions())
            if (action->text() == QLatin1String("Mixed model regression"))
                action->trigger();
        EditableListParameter* found = nullptr;
        // Polls for up to ten seconds, as the tab need not be there when trigger() returns. It
        // looks through all widgets of the application and takes only a visible list.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* models = qobject_cast<EditableListParameter*>(widget))
                    if (models->objectName() == QLatin1String("regressionModelsPar") && models->isVisible())
                        found = models;
            return found != nullptr;
            },
            10000));
        return found;
    }

    // Reads the dataset at the start of the geography's time bounds and expects a value for every
    // object, so that position j can be compared with the reference's number j.
    static QVector<double> Values(MGeoVectorData* geography, const QString& name)
    {
        const int id = Dataset(geography, name);
        EXPECT_GE(id, 0) << name.toStdString();
        QVector<double> values;
        QSet<int> missing;
        EXPECT_TRUE(VELT_GetNumericValues(id, 0, VELT_GetGeographyProperties(geography->GetId()).timeBounds.startTime,
                                          values, missing));
        EXPECT_TRUE(missing.isEmpty()) << name.toStdString();
        return values;
    }
};

TEST_F(MixedPanel, SleepstudyRunGivesLmersMeansAndLeavesTheModelAsStored)
{
    const QString path = Fixture(QStringLiteral("mixed"), QStringLiteral("sleepstudy"), QStringLiteral(".dbf"));
    RunImportCommand([&](QWidget* dialog) {
        Browse(dialog, path);
        Press(dialog, "OKButton");
    });
    // The new geography may arrive after the import dialog has closed, so it is awaited before it
    // is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Geography(QStringLiteral("sleepstudy")) != nullptr; }, 20000));
    MGeoVectorData* sleep = Geography(QStringLiteral("sleepstudy"));
    // The sleepstudy data has 18 subjects with 10 days each, which makes 180 observations.
    ASSERT_EQ(180u, sleep->GetObjectCount());

    EditableListParameter* list = OpenMixedModelTab();
    ASSERT_NE(list, nullptr);
    // Set up before Create is clicked, because the dialog has to be answered while that click is
    // still in progress.
    script.On("MixedTermsDlg", [](QWidget* modal) {
        DialogScript::Later(modal, [modal] {
            Choose(modal, "mDependentVarComboBox", QStringLiteral("Reaction"));
            Choose(modal, "mSubjectorGeoComboBox", QStringLiteral("Subject field"));
            Choose(modal, "mSubjectsComboBox", QStringLiteral("Subject"));
            auto* candidates = modal->findChild<QListWidget*>(QStringLiteral("mIndependentVarsListBox"));
            const QList<QListWidgetItem*> days = candidates->findItems(QStringLiteral("Days"), Qt::MatchExactly);
            ASSERT_EQ(1, days.size());
            // Items are drawn in the list's viewport and visualItemRect() is in its coordinates,
            // so the click goes there, as a user's would.
            QTest::mouseClick(candidates->viewport(), Qt::LeftButton, {}, candidates->visualItemRect(days[0]).center());
            Press(modal, "mAddLinearTermButton");
            // Unchecked is random: the intercept and the slope in Days.
            auto* status = modal->findChild<QListWidget*>(QStringLiteral("mTermStatusListBox"));
            ASSERT_EQ(2, status->count());
            for (int row = 0; row < status->count(); ++row) {
                QListWidgetItem* item = status->item(row);
                const QRect box = status->visualItemRect(item);
                // Aims 8 pixels from the row's left edge, where the check box is expected. Its
                // place depends on the style, so a row that is still checked is unchecked
                // directly.
                QTest::mouseClick(status->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
                if (item->checkState() != Qt::Unchecked)
                    item->setCheckState(Qt::Unchecked);
            }
            Press(modal, "OKButton");
        });
    });
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    ASSERT_EQ(list->listWidget()->count(), 1);
    // Taken once the model exists and before Run, so the comparison after the run shows a change
    // the run made to any stored byte.
    const QByteArray stored = StoredModels();

    QPushButton* run = controller->GetTaskManager()->runButton();
    ASSERT_TRUE(run->isEnabled());
    QTest::mouseClick(run, Qt::LeftButton);
    // Run being enabled again is taken as the end of the calculation, with up to a minute allowed.
    ASSERT_TRUE(QTest::qWaitFor([run] { return run->isEnabled(); }, 60000));
    const QString log = controller->GetLogView()->toPlainText();
    // The log is printed on failure, since it holds what the program wrote about the run.
    ASSERT_TRUE(log.contains(QStringLiteral("Mixed model regression results for time interval"))) << qPrintable(log);
    EXPECT_EQ(stored, StoredModels());

    const QString fit = QStringLiteral("sleep_vc_ml");
    const QVector<double> y = Values(sleep, QStringLiteral("Reaction"));
    const QVector<double> marginal = Reference(fit, QStringLiteral("marginal"));
    const QVector<double> conditional = Reference(fit, QStringLiteral("conditional"));
    // Checked before the loop, which indexes up to 179.
    ASSERT_EQ(180, marginal.size());
    const QVector<double> marginalMeans = Values(sleep, QStringLiteral("Estimated marginal mean"));
    const QVector<double> conditionalMeans = Values(sleep, QStringLiteral("Estimated conditional mean"));
    const QVector<double> residuals = Values(sleep, QStringLiteral("conditional residuals"));
    ASSERT_EQ(180, conditionalMeans.size());
    ASSERT_EQ(180, residuals.size());
    for (int j = 0; j < 180; ++j) {
        // The tolerance is relative: for a mean of 250 it is 0.00025.
        EXPECT_NEAR(marginal[j], marginalMeans[j], 1e-6 * std::fabs(marginal[j])) << j;
        EXPECT_NEAR(conditional[j], conditionalMeans[j], 1e-6 * std::fabs(conditional[j])) << j;
        // The expected residual is the observed value less the reference's conditional mean. The
        // tolerance is scaled by that mean, because a residual can be close to 0 and would then
        // allow hardly any difference.
        EXPECT_NEAR(y[j] - conditional[j], residuals[j], 1e-6 * std::fabs(conditional[j])) << j;
    }
    // The subjects are values of a field: no dataset of random coefficients, in any geography.
    for (MGeoData* geography : controller->GetGeoData())
        for (const DataId& id : VELT_GetGeographyProperties(geography->GetId()).datasetIds)
            EXPECT_FALSE(VELT_GetDatasetProperties(id).name.endsWith(QLatin1String(" random means")));

    // The residual map and the predicted-against-observed plot.
    int maps = 0;
    // Windows may open after the run has ended, so the views are polled for up to 30 seconds until
    // at least one is a map.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
        // Reset at each poll, or the maps of earlier polls would be counted again.
        maps = 0;
        for (QWidget* view : controller->GetViews())
            maps += qobject_cast<MMapWindow*>(view) != nullptr;
        return maps >= 1;
        },
        30000));
}

} // namespace
