// Every command that changes what a project stores, run as the user runs it, marks the project
// modified: meuse of package sp (tests/data/variogram/meuse_points.txt) with its trend and log zinc,
// the proposed weight set "Nearest 5 neighbors", a model of each dataset and an empty folder, in a
// project saved a moment before (new), or saved and opened again. After each command the window
// shows the project modified and File > Exit asks "Save project?" (answered Cancel, which keeps the
// program open); what the command changed is checked in the data model, so that a command that did
// nothing cannot pass for one that marks. An opened project, clicked through its trees, stays
// unmodified.

#include "../importdialogs/DialogScript.h"

#include "AdjacencySet.h"
#include "DialogDriving.h"
#include "DockDriving.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MeuseGeography.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "dataview/MDataView.h"
#include "dialogs/CreateAdjacencySetDlg.h"
#include "geography/MGeoVectorData.h"
#include "shell/GeoPropertiesDlg.h"
#include "variogram/MVariogramModelsView.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "weightsview/MSpatialWeightsView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "QtWaitsFailTests.h"

// Texts in failure messages as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << qPrintable(text) << '"'; }

namespace {

// The pointer only gives the registration an initializer to run in, before main starts any test.
// GoogleTest owns the environment from then on, so nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The fixture both suites build on: a saved project holding one geography, two datasets, two
// models, one weight set and an empty folder. Its helpers are public because the lambdas of the
// commands table, which are not members, call them through a MeuseProject reference.
class MeuseProject : public ShellFixture
{
public:
    // Whether the project is saved and opened again before the test, or only saved.
    virtual bool Reopened() const = 0;

    // Each step runs inside ASSERT_NO_FATAL_FAILURE because a failed ASSERT in a helper returns
    // from that helper only; without the wrapper SetUp would go on with half a project.
    void SetUp() override
    {
        ShellFixture::SetUp();
        mSavedChooser = Controller::fileChooser;
        // The lambda reads mPath when it is called, not when it is installed, so the one hook
        // answers both Save as and Open project with the path that Save sets later.
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) { return mPath; };
        mSavedWarning = Controller::warningBox;
        // Warnings are collected instead of shown, so none can block the run, and the test can
        // check that the list stayed empty.
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(AddMeuse());
        ASSERT_NO_FATAL_FAILURE(Save(Reopened()));
    }

    void TearDown() override
    {
        // The hooks are static and their lambdas capture this fixture, which is destroyed after
        // the test. They go back to the saved ones before the base class takes the rest down.
        Controller::warningBox = mSavedWarning;
        Controller::fileChooser = mSavedChooser;
        ShellFixture::TearDown();
    }

    // The project as SetUp leaves it, before the command.
    void AddMeuse()
    {
        // Trend first, so that the tree does not list the datasets alphabetically.
        ASSERT_NO_FATAL_FAILURE(AddMeuseGeography(*controller, mFolder.path(), { "trend", "log zinc" }));
        MGeoData* geography = Geography();
        // The set is found later by the name it gets by default, which the constant weightSet
        // repeats. If the default name changes, the rows that edit, duplicate or remove it no
        // longer find their entry.
        ASSERT_TRUE(geography->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(geography, false)));
        for (const auto& [dataset, name] :
             { std::make_pair("trend", "trend model"), std::make_pair("log zinc", "zinc model") }) {
            // One model per dataset, so the rows can count: a new or duplicated model makes 1 + 1
            // = 2 for its dataset, a removed one leaves 0.
            VariogramModel model;
            ASSERT_TRUE(controller->GenerateVariogramModel(model, Dataset(QString::fromLatin1(dataset)),
                                                           Interval { 0, 50, true, true }, VariogramModel::Traditional,
                                                           DataId(), 0, true, 0.0, false));
            // The model names differ from the dataset names because the models tree lists both,
            // and its entries are looked up by their text.
            model.name = QString::fromLatin1(name);
            // datasetId is not set here; it is read from the model that GenerateVariogramModel
            // filled in.
            ASSERT_TRUE(Source()->AddVariogramModel(model.datasetId, model));
        }
        // The script has to exist before the menu entry is chosen: the input dialog is modal, so
        // the choice does not return until something has answered it.
        DialogScript script;
        script.On("QInputDialog",
                  [](QWidget* modal) { DockDriving::TypeIntoInputDialog(modal, QStringLiteral("empty")); });
        DockDriving::ChooseInMenu(DataView(), QStringLiteral("meuse"), QStringLiteral("New dataset folder"));
        ASSERT_TRUE(DockDriving::Item(DataView(), QStringLiteral("empty")));
        // The weight set and the models went straight into the data model, past the window's
        // commands. The actions are refreshed here because Trigger fails on an action that is
        // still disabled.
        controller->UpdateActions();
    }

    // File > Save as; reopened, then also File > New and File > Open project.
    void Save(bool reopened)
    {
        // Set before Save as is triggered, since the file chooser hook returns whatever mPath
        // holds at that moment.
        mPath = mFolder.filePath(QStringLiteral("stored.qzp"));
        Trigger("Save as");
        if (reopened) {
            Trigger("New");
            // The old project also has a source with two datasets, so without this wait the
            // condition after Open project could already hold before the file is read.
            QTRY_VERIFY_WITH_TIMEOUT(controller->GetGeoData().isEmpty(), 10000);
            Trigger("Open project");
            // Source() is null while no geography is there, which makes the condition usable for
            // polling from the empty project onwards.
            QTRY_VERIFY_WITH_TIMEOUT(Source() && Source()->GetDatasetIds().size() == 2, 20000);
        }
        // Events still queued are delivered first, so a modification mark set late shows up here
        // and not in the test of a command.
        QCoreApplication::processEvents();
        // The starting point every test relies on: were the project already modified here, the
        // mark found after a command would prove nothing.
        ASSERT_FALSE(controller->IsProjectDirty());
        ASSERT_FALSE(controller->isWindowModified());
    }

    // Runs a window action by its text, and only if it is enabled, so a test cannot run a command
    // that the user could not choose at that point. A failure returns from Trigger alone; the
    // caller has to check for it.
    void Trigger(const char* text) const
    {
        QAction* action = Action(text);
        ASSERT_TRUE(action && action->isEnabled()) << text;
        action->trigger();
    }

    // The page of the weight-set and variogram-model dock, its tab clicked.
    void ShowPage(QWidget* page) const
    {
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
        // grandparent, not its parent.
        auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        ASSERT_TRUE(tabs);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
        // Confirms that the click reached the right tab before the caller works with the page's
        // entries.
        ASSERT_EQ(tabs->currentWidget(), page);
    }

    QTreeWidget* DataView() const { return controller->GetDataView(); }
    QTreeWidget* WeightsView() const
    {
        // Brings the page to the front on every call, so a caller can use the tree at once
        // whichever page was showing before. ModelsView does the same for its own page.
        MSpatialWeightsView* view = controller->GetWeightsView();
        ShowPage(view);
        return view;
    }
    QTreeWidget* ModelsView() const
    {
        MVariogramModelsView* view = controller->GetVariogramModelsView();
        ShowPage(view);
        return view;
    }

    // Null when the project holds no geography, as after File > New or once the geography is
    // removed. The fixture adds just one, so the first is the one meant.
    MGeoData* Geography() const
    {
        return controller->GetGeoData().isEmpty() ? nullptr : controller->GetGeoData().first();
    }
    MDataSource* Source() const { return Geography() ? Geography()->GetDataSource() : nullptr; }

    // The rows read the result through isValid(): a renamed or derived dataset must give a valid
    // id, a removed one must not.
    DataId Dataset(const QString& name) const { return ::DatasetNamed(Source(), name); }

    // The list is empty when there is no source or the ids cannot be read, as well as when the
    // dataset has no model.
    QList<VariogramModel> Models(const QString& dataset) const
    {
        QList<int> ids;
        QList<VariogramModel> models;
        if (!Source() || !Source()->GetVariogramModelIds(Dataset(dataset), ids))
            return models;
        for (int id : ids) {
            VariogramModel model;
            // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
            // returns void.
            EXPECT_TRUE(Source()->GetVariogramModel(Dataset(dataset), id, model));
            models << model;
        }
        return models;
    }

    // Needs a geography, which it uses without a null check. The pointers are lent by the
    // geography, so use them before a command changes its sets.
    QList<const AdjacencySet*> WeightSets() const
    {
        QList<const AdjacencySet*> sets;
        for (int id : Geography()->GetSpatialWeightsIds())
            sets << Geography()->GetSpatialWeightSet(id);
        return sets;
    }

    // The texts of the entries directly below the Data view's geography.
    QStringList DataViewChildren() const
    {
        QStringList texts;
        // Looked up by the geography's present name, so it still works after a rename. The texts
        // come in the order shown, folders among the datasets, which the sorting and folder rows
        // compare; a missing entry gives an empty list.
        QTreeWidgetItem* meuse = DockDriving::Item(DataView(), Geography()->GetName());
        for (int i = 0; meuse && i < meuse->childCount(); ++i)
            texts << meuse->child(i)->text(0);
        return texts;
    }

    // The entry of the Tools submenu for the geography, triggered.
    void ChooseInTools(const char* submenu) const
    {
        // The submenu is found by its object name, the entry within it by the geography's name.
        // Once the entry is triggered the function returns, so getting past the loop means that no
        // entry matched.
        auto* menu = controller->findChild<QMenu*>(QString::fromLatin1(submenu));
        ASSERT_TRUE(menu && menu->isEnabled()) << submenu;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("meuse")) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no meuse in " << submenu;
    }

    // The variogram model dialog that the command opens, confirmed once it has done its work,
    // after change (if any).
    static void ConfirmModelDialog(const std::function<void()>& command,
                                   const std::function<void(VariogramModelDlg&)>& change = {})
    {
        // The dialog is modal, so command does not return until it is closed. The lambda works
        // inside it meanwhile: first change, then the wait for OK, then the click that closes it.
        DockDriving::DriveModelDialog("the variogram model dialog", command, [&](VariogramModelDlg& dialog) {
            if (change)
                change(dialog);
            // OK may be disabled while the dialog is still working, also on what change has just
            // altered, so the click waits for up to 20 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(dialog.OKButton->isEnabled(), 20000);
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
    }

    // Finds the button by object name, which is case-sensitive: the properties dialogs call theirs
    // okButton, the others OKButton.
    static void Click(QWidget* dialog, const char* button)
    {
        auto* found = dialog->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(found) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // mPath is private, and the test that starts the program again on the file belongs to a
    // derived class.
    QString ProjectPath() const { return mPath; }

    QStringList warnings;

private:
    // Holds the imported files and the saved project. QTemporaryDir deletes the folder when the
    // fixture is destroyed, so the file is still there when the program is started again within a
    // test.
    QTemporaryDir mFolder;
    QString mPath;
    Controller::WarningBox mSavedWarning;
    Controller::FileChooser mSavedChooser;
};

// One row of the table. The table is built before any fixture exists, so both functions get the
// fixture as an argument instead of capturing it.
struct Command
{
    // Becomes part of a GoogleTest test name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    // Runs the command through its window; every dialog it opens is answered by script.
    std::function<void(MeuseProject&, DialogScript& script)> run;
    // What the command changed, in the data model.
    std::function<void(const MeuseProject&)> changed;
};

const QString meuse = QStringLiteral("meuse");
const QString weightSet = QStringLiteral("Nearest 5 neighbors");

// Each row runs twice, on a new and on a reopened project, and its second function is called twice
// in each run: right after the command and again once the file is loaded afresh. It may therefore
// check only what the project file keeps.
const Command commands[] = {
    { "RenameTheGeographyInTheDataView",
      [](MeuseProject& t, DialogScript& script) {
          // The answer is registered before the menu entry is chosen, because the dialog opens and
          // closes within that choice. The other rows that open dialogs keep the same order.
          script.On("QInputDialog", [](QWidget* m) { DockDriving::TypeIntoInputDialog(m, QStringLiteral("meuse river")); });
          DockDriving::ChooseInMenu(t.DataView(), meuse, QStringLiteral("Rename"));
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.Geography()->GetName(), QStringLiteral("meuse river")); } },
    { "RenameTheGeographyInItsProperties",
      [](MeuseProject& t, DialogScript& script) {
          script.On("GeoPropertiesDlg", [](QWidget* m) {
              // The cast is unchecked; it relies on the script calling this function only for a
              // dialog of the class named in On.
              auto* dialog = static_cast<GeoPropertiesDlg*>(m);
              dialog->mGeoNameLineEdit->selectAll();
              QTest::keyClicks(dialog->mGeoNameLineEdit, QStringLiteral("meuse river"));
              MeuseProject::Click(dialog, "okButton");
          });
          DockDriving::ChooseInMenu(t.DataView(), meuse, QStringLiteral("Properties"));
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.Geography()->GetName(), QStringLiteral("meuse river")); } },
    { "RenameADatasetInTheDataView",
      [](MeuseProject& t, DialogScript& script) {
          script.On("QInputDialog", [](QWidget* m) { DockDriving::TypeIntoInputDialog(m, QStringLiteral("trend surface")); });
          DockDriving::ChooseInMenu(t.DataView(), QStringLiteral("trend"), QStringLiteral("Rename dataset"));
      },
      [](const MeuseProject& t) { EXPECT_TRUE(t.Dataset(QStringLiteral("trend surface")).isValid()); } },
    { "RenameADatasetInItsProperties",
      [](MeuseProject& t, DialogScript& script) {
          script.On("DatasetPropertiesDlg", [](QWidget* m) {
              // The object name says label, but the widget is the line edit that holds the
              // dataset's name.
              auto* name = m->findChild<QLineEdit*>(QStringLiteral("nameLabel"));
              ASSERT_TRUE(name);
              name->selectAll();
              QTest::keyClicks(name, QStringLiteral("trend surface"));
              MeuseProject::Click(m, "okButton");
          });
          DockDriving::ChooseInMenu(t.DataView(), QStringLiteral("trend"), QStringLiteral("Properties"));
      },
      [](const MeuseProject& t) { EXPECT_TRUE(t.Dataset(QStringLiteral("trend surface")).isValid()); } },
    { "ConvertADatasetsType",
      [](MeuseProject& t, DialogScript& script) {
          // The dialog is confirmed as it opens. The conversion is recognised by a further dataset
          // named trend_2.
          script.On("ConvertDataSetDlg", [](QWidget* m) { MeuseProject::Click(m, "OKButton"); });
          DockDriving::ChooseInMenu(t.DataView(), QStringLiteral("trend"), QStringLiteral("Convert data type"));
      },
      [](const MeuseProject& t) { EXPECT_TRUE(t.Dataset(QStringLiteral("trend_2")).isValid()); } },
    { "RemoveADataset",
      [](MeuseProject& t, DialogScript& script) {
          script.On("QMessageBox", [](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click(); });
          DockDriving::ChooseInMenu(t.DataView(), QStringLiteral("log zinc"), QStringLiteral("Remove dataset"));
      },
      [](const MeuseProject& t) { EXPECT_FALSE(t.Dataset(QStringLiteral("log zinc")).isValid()); } },
    { "DeriveANewDataset",
      [](MeuseProject& t, DialogScript& script) {
          script.On("NewDatasetDlg", [](QWidget* m) {
              auto* name = m->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"));
              auto* definition = m->findChild<QPlainTextEdit*>(QStringLiteral("mDefinitionTextEdit"));
              ASSERT_TRUE(name && definition);
              name->selectAll();
              QTest::keyClicks(name, QStringLiteral("twice the trend"));
              // The formula refers to the dataset by its name, so it depends on AddMeuse having
              // added one called trend.
              QTest::keyClicks(definition, QStringLiteral("$(\"trend\") * 2"));
              MeuseProject::Click(m, "OKButton");
          });
          DockDriving::ChooseInMenu(t.DataView(), meuse, QStringLiteral("Derive new dataset"));
      },
      [](const MeuseProject& t) { EXPECT_TRUE(t.Dataset(QStringLiteral("twice the trend")).isValid()); } },
    { "RemoveSelectedObjects",
      [](MeuseProject& t, DialogScript& script) {
          // Three samples selected, as a click or a rectangle on a map selects them.
          t.Geography()->GetAttributes(0)->SetAttributeIds(1, QSet<unsigned> { 0, 1, 2 }, true);
          // The geography's datasets hold models: the command asks first.
          script.On("QMessageBox", [](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click(); });
          // The three objects selected above are removed: meuse has 155 samples, and 155 - 3 = 152
          // must remain.
          DockDriving::ChooseInMenu(t.DataView(), meuse, QStringLiteral("Remove selected objects"));
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.Geography()->GetObjectCount(), 152u); } },
    { "MakeAFolder",
      [](MeuseProject& t, DialogScript& script) {
          script.On("QInputDialog", [](QWidget* m) { DockDriving::TypeIntoInputDialog(m, QStringLiteral("surveys")); });
          DockDriving::ChooseInMenu(t.DataView(), meuse, QStringLiteral("New dataset folder"));
      },
      [](const MeuseProject& t) { EXPECT_TRUE(t.DataViewChildren().contains(QStringLiteral("surveys"))); } },
    { "RenameAFolder",
      [](MeuseProject& t, DialogScript& script) {
          script.On("QInputDialog", [](QWidget* m) { DockDriving::TypeIntoInputDialog(m, QStringLiteral("bare")); });
          DockDriving::ChooseInMenu(t.DataView(), QStringLiteral("empty"), QStringLiteral("Rename folder"));
      },
      [](const MeuseProject& t) {
          // Comparing the whole list shows that the folder kept its place after the datasets, and
          // that no entry called empty was left beside it.
          EXPECT_EQ(t.DataViewChildren(), (QStringList { "trend", "log zinc", "bare" }));
      } },
    { "RemoveAnEmptyFolder",
      [](MeuseProject& t, DialogScript& script) {
          script.On("QMessageBox", [](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click(); });
          DockDriving::ChooseInMenu(t.DataView(), QStringLiteral("empty"), QStringLiteral("Remove folder"));
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.DataViewChildren(), (QStringList { "trend", "log zinc" })); } },
    { "SortTheDataViewAlphabetically",
      [](MeuseProject& t, DialogScript&) {
          QHeaderView* header = static_cast<MDataView*>(t.DataView())->header();
          // The command sits in the context menu of the tree's header, not of an entry, so the
          // menu is opened at the centre of the header's viewport.
          DockDriving::ChooseInContextMenu(header->viewport(), header->viewport()->rect().center(),
                                           QStringLiteral("Sort alphabetically"), QStringLiteral("the header"));
      },
      [](const MeuseProject& t) {
          // Before the command the order is trend, log zinc, empty, so a sort that did nothing
          // fails here.
          EXPECT_EQ(t.DataViewChildren(), (QStringList { "empty", "log zinc", "trend" }));
      } },
    { "RemoveTheGeography",
      [](MeuseProject& t, DialogScript& script) {
          script.On("QMessageBox", [](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click(); });
          // Afterwards Geography() is null, so this row's check must not reach through it, neither
          // now nor when the project is opened again without a geography.
          DockDriving::ChooseInMenu(t.DataView(), meuse, QStringLiteral("Remove"));
      },
      [](const MeuseProject& t) { EXPECT_FALSE(t.Geography()); } },
    { "DefineAWeightSetInTheDock",
      [](MeuseProject& t, DialogScript& script) {
          // The dialog is accepted with its proposed settings, which adds a second set to the one
          // from AddMeuse.
          script.On("CreateAdjacencySetDlg", [](QWidget* m) { MeuseProject::Click(m, "OKButton"); });
          DockDriving::ChooseInMenu(t.WeightsView(), meuse, QStringLiteral("Define new spatial weight set"));
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.WeightSets().size(), 2); } },
    { "DefineAWeightSetFromTheToolsMenu",
      [](MeuseProject& t, DialogScript& script) {
          script.On("CreateAdjacencySetDlg", [](QWidget* m) { MeuseProject::Click(m, "OKButton"); });
          t.ChooseInTools("Create spatial weight set");
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.WeightSets().size(), 2); } },
    { "EditAWeightSet",
      [](MeuseProject& t, DialogScript& script) {
          script.On("CreateAdjacencySetDlg", [](QWidget* m) {
              auto* dialog = static_cast<CreateAdjacencySetDlg*>(m);
              DialogDriving::Click(dialog->nearestNeighborRadioButton);
              DialogDriving::SetSpinBox(dialog->neighborCountSpinBox, 6);
              dialog->nameLineEdit->selectAll();
              QTest::keyClicks(dialog->nameLineEdit, QStringLiteral("Nearest 6 neighbors"));
              MeuseProject::Click(dialog, "OKButton");
          });
          DockDriving::ChooseInMenu(t.WeightsView(), weightSet, QStringLiteral("Edit"));
      },
      [](const MeuseProject& t) {
          // Editing must replace the set: two sets would mean that a new one was added beside it.
          // The assertion also guards the calls of first() below.
          ASSERT_EQ(t.WeightSets().size(), 1);
          EXPECT_EQ(t.WeightSets().first()->GetName(), QStringLiteral("Nearest 6 neighbors"));
          EXPECT_EQ(t.WeightSets().first()->NeighborCount(), 6);
      } },
    { "DuplicateAWeightSet",
      [](MeuseProject& t, DialogScript&) {
          DockDriving::ChooseInMenu(t.WeightsView(), weightSet, QStringLiteral("Duplicate"));
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.WeightSets().size(), 2); } },
    { "RemoveAWeightSet",
      [](MeuseProject& t, DialogScript&) { DockDriving::ChooseInMenu(t.WeightsView(), weightSet, QStringLiteral("Remove")); },
      [](const MeuseProject& t) { EXPECT_TRUE(t.WeightSets().isEmpty()); } },
    { "DefineAVariogramModelInTheDock",
      [](MeuseProject& t, DialogScript& script) {
          // ConfirmModelDialog answers this dialog, so the script is told to leave it alone and
          // not to count it as unexpected.
          script.Ignore("VariogramModelDlg");
          MeuseProject::ConfirmModelDialog([&] {
              DockDriving::ChooseInMenu(t.ModelsView(), QStringLiteral("trend"), QStringLiteral("Define new variogram model"));
          });
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.Models(QStringLiteral("trend")).size(), 2); } },
    { "DefineAVariogramModelFromTheToolsMenu",
      [](MeuseProject& t, DialogScript& script) {
          script.Ignore("VariogramModelDlg");
          MeuseProject::ConfirmModelDialog([&] { t.ChooseInTools("Create variogram model"); },
                                            [](VariogramModelDlg& dialog) {
              // Opened from the Tools menu, the dialog is given only the geography, so the dataset
              // is chosen in it before OK. From the dock the entry clicked already names the
              // dataset.
              DialogDriving::Choose(dialog.mDatasetCombo, QStringLiteral("trend"));
          });
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.Models(QStringLiteral("trend")).size(), 2); } },
    { "ViewAVariogramModelAndChangeItsNugget",
      [](MeuseProject& t, DialogScript& script) {
          script.Ignore("VariogramModelDlg");
          MeuseProject::ConfirmModelDialog([&] { DockDriving::DoubleClick(t.ModelsView(), QStringLiteral("trend model")); },
                                            [](VariogramModelDlg& dialog) {
              QLineEdit* nugget = dialog.mModelParametersWidget->mNuggetLineEdit;
              nugget->setFocus();
              nugget->selectAll();
              QTest::keyClicks(nugget, QStringLiteral("0.123"));
              // Tab takes the focus out of the field, which makes a QLineEdit emit
              // editingFinished; typing alone does not.
              QTest::keyClick(nugget, Qt::Key_Tab);
          });
      },
      [](const MeuseProject& t) {
          const QList<VariogramModel> models = t.Models(QStringLiteral("trend"));
          // Viewing and confirming must change the model in place, so there is still one, not two.
          ASSERT_EQ(models.size(), 1);
          ASSERT_FALSE(models.first().centroidModel.isEmpty());
          const VariogramModelAtT& fitted = models.first().centroidModel.first();
          ASSERT_FALSE(fitted.basicModels.isEmpty());
          // The nugget is the first of the basic models. It is compared with the same literal that
          // was typed, its other three numbers being 0.
          EXPECT_EQ(fitted.basicModels.first(), VariogramBasicModel(VariogramBasicModel::Nugget, 0.123, 0, 0, 0));
      } },
    { "RenameAVariogramModel",
      [](MeuseProject& t, DialogScript& script) {
          script.On("QInputDialog", [](QWidget* m) { DockDriving::TypeIntoInputDialog(m, QStringLiteral("trend, renamed")); });
          DockDriving::ChooseInMenu(t.ModelsView(), QStringLiteral("trend model"), QStringLiteral("Rename"));
      },
      [](const MeuseProject& t) {
          ASSERT_EQ(t.Models(QStringLiteral("trend")).size(), 1);
          EXPECT_EQ(t.Models(QStringLiteral("trend")).first().name, QStringLiteral("trend, renamed"));
      } },
    { "DuplicateAVariogramModel",
      [](MeuseProject& t, DialogScript&) {
          DockDriving::ChooseInMenu(t.ModelsView(), QStringLiteral("trend model"), QStringLiteral("Duplicate"));
      },
      [](const MeuseProject& t) { EXPECT_EQ(t.Models(QStringLiteral("trend")).size(), 2); } },
    { "RemoveAVariogramModel",
      [](MeuseProject& t, DialogScript&) {
          DockDriving::ChooseInMenu(t.ModelsView(), QStringLiteral("trend model"), QStringLiteral("Remove"));
      },
      [](const MeuseProject& t) { EXPECT_TRUE(t.Models(QStringLiteral("trend")).isEmpty()); } },
    { "MoveAVariogramModelToTheOtherDataset",
      [](MeuseProject& t, DialogScript& script) {
          script.Ignore("VariogramModelDlg");
          // From the model's menu: the entry whose command runs goes with the model's move.
          MeuseProject::ConfirmModelDialog(
              [&] { DockDriving::ChooseInMenu(t.ModelsView(), QStringLiteral("zinc model"), QStringLiteral("View")); },
              [](VariogramModelDlg& dialog) {
              // Choosing the other dataset moves the model there on OK: log zinc goes from one
              // model to none, trend from one to two.
              DialogDriving::Choose(dialog.mDatasetCombo, QStringLiteral("trend"));
          });
      },
      [](const MeuseProject& t) {
          EXPECT_TRUE(t.Models(QStringLiteral("log zinc")).isEmpty());
          EXPECT_EQ(t.Models(QStringLiteral("trend")).size(), 2);
      } },
};

// The parameter is the row's index in commands and whether the project is reopened first.
class StoredChanges : public MeuseProject, public ::testing::WithParamInterface<std::tuple<int, bool>>
{
public:
    // GetParam is valid here because SetUp asks for the value, by which time GoogleTest has set
    // the parameter.
    bool Reopened() const override { return std::get<1>(GetParam()); }
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, bool>>& info)
{
    // Row 0 with true, for example, gives RenameTheGeographyInTheDataView_Reopened.
    return std::string(commands[std::get<0>(info.param)].name) + (std::get<1>(info.param) ? "_Reopened" : "_New");
}

class SelectingInTheTrees : public MeuseProject, public ::testing::WithParamInterface<bool>
{
public:
    bool Reopened() const override { return GetParam(); }
};

} // namespace

TEST_P(StoredChanges, TheCommandMarksTheProjectModifiedAndExitAsksToSaveIt)
{
    const Command& command = commands[std::get<0>(GetParam())];
    {
        // The script lives in its own block, so its answers are gone before the exit question,
        // where the message box must be answered with Cancel and not with the row's Ok.
        DialogScript script;
        ASSERT_NO_FATAL_FAILURE(command.run(*this, script));
        // Lists the dialogs that the row had no answer for, so a command that opens an additional
        // one fails the test.
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(QLatin1Char(',')).toStdString();
    }
    // Checked before the modification marks, so a command that had no effect is reported as that
    // and not as a missing mark.
    ASSERT_NO_FATAL_FAILURE(command.changed(*this));
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_TRUE(controller->isWindowModified());

    // Compared with the full list of boxes the script saw, so the question must come exactly once
    // and with no other box.
    const QStringList question { QStringLiteral("Quorvanta: Save project?") };
    {
        DialogScript script;
        script.On("QMessageBox",
                  [](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Cancel)->click(); });
        Trigger("Exit");
        EXPECT_EQ(script.boxes, question);
        // Cancel must leave both the window and the project open, as the second Exit below needs
        // them.
        EXPECT_TRUE(controller->isVisible());
        EXPECT_TRUE(controller->IsProjectOpen());
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    // Answered OK, the question saves the change: the program started again on the file finds it.
    {
        DialogScript script;
        script.On("QMessageBox", [](QWidget* m) { static_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click(); });
        Trigger("Exit");
        // Leaving the block earlier would remove the script while the program is still closing.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isVisible(), 10000);
        EXPECT_EQ(script.boxes, question);
    }
    // The first program is destroyed completely before Start creates another, so what is checked
    // below can come only from the file.
    controller.reset();
    // Exit asked every event loop to end; the modal dialogs of the program started again would
    // return at once until the application's loop has run.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // The single shot queued above ends this loop as soon as it runs, so exec returns almost at
    // once, having started and finished the application's loop normally.
    QCoreApplication::exec();
    ASSERT_NO_FATAL_FAILURE(Start({ ProjectPath() }));
    // Loading the changed project must not itself count as a change.
    EXPECT_FALSE(controller->IsProjectDirty());
    command.changed(*this);
}

// Range leaves out its end, so the indices cover every row and a new row is picked up without a
// change here. The 25 rows, each with both values of the bool, make 50 tests.
INSTANTIATE_TEST_SUITE_P(EveryCommand, StoredChanges,
                         ::testing::Combine(::testing::Range(0, int(std::size(commands))), ::testing::Bool()),
                         CaseName);

// What the user does without changing the project marks nothing: entries clicked in the trees,
// objects selected (as a click on a map selects them), and the weight set's rows computed for a
// time, as a map that draws the set's links computes them.
TEST_P(SelectingInTheTrees, LeavesTheProjectUnmodified)
{
    for (QTreeWidget* tree : { DataView(), WeightsView(), ModelsView() })
        for (const QString& entry : { meuse, QStringLiteral("trend"), weightSet, QStringLiteral("trend model") })
            if (QTreeWidgetItem* item = DockDriving::Item(tree, entry))
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, DockDriving::At(tree, item));
    Geography()->GetAttributes(0)->SetAttributeIds(1, QSet<unsigned> { 0, 1, 2 }, true);
    AdjacencySet* set = Geography()->GetSpatialWeightSet(Geography()->GetSpatialWeightsIds().first());
    // Shows that the rows for time 25 are not there yet, so the next call really computes them and
    // does not just find them.
    ASSERT_FALSE(set->HasPrecalculatedSpatialWeights(25));
    ASSERT_TRUE(set->PrecalculateSpatialWeights(25, false));
    // Lets queued events arrive before the check, since a mark set through one of them would
    // otherwise be missed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_FALSE(controller->isWindowModified());
}

INSTANTIATE_TEST_SUITE_P(Projects, SelectingInTheTrees, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& reopened) {
    return reopened.param ? "Reopened" : "New";
});
