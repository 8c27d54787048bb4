// The file-location, editable-list and distance parameters: their dialogs and menus as a user
// meets them, the requests they send, the unit in the distance label, and XML.

#include "ChooseItem.h"
#include "DirectoryParameter.h"
#include "DistanceParameter.h"
#include "EditableListParameter.h"
#include "GeographyParameter.h"
#include "InputFileParameter.h"
#include "ModalAnswerer.h"
#include "OutputFileParameter.h"
#include "ProjectFixture.h"
#include "ShellApplication.h"
#include "WidgetPanel.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Drives the widgets with mouse and key events or direct calls, then compares value texts, method
// parameters and signal counts. A click that opens a modal dialog does not return until the dialog
// closes, so Answer installs its ModalAnswerer before it clicks, and MenuAt starts its timer
// before it sends the event. Both copy what they saw into plain values that can be checked once
// the window is gone. Where a test counts signals, the place of the spy matters, because it sees
// only what is emitted after it is made. Googletest owns the environment registered here, so
// nothing deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The value text while nothing is chosen. It is compared whole, so the markup counts as much as
// the word.
const QString unspecified = QStringLiteral("<font color=\"red\">*unspecified*</font>");

// What a file dialog showed; it is then cancelled or given a path.
struct DialogSeen
{
    QString title;
    QStringList filters;
    // Remains AnyFile if no dialog was seen, so a check for ExistingFile cannot pass by default.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool dirsOnly = false;
};

// Clicks the browse button and answers the dialog it opens: an empty path cancels, any other path
// is typed and accepted. The result describes the dialog as it was before the answer.
DialogSeen Answer(FileLocationParameter* widget, const QString& path)
{
    // The answerer captures these two by reference. They are declared before it, so they are
    // destroyed after it.
    DialogSeen seen;
    bool answered = false;
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // Anything else (a warning over the dialog, or the dialog back on top after its answer) is
        // a failure; closing it lets the click return instead of waiting for a user forever.
        if (!dialog || answered) {
            ADD_FAILURE() << "unexpected modal window: " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\"";
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        // Set before the dialog is closed, so that a second call, even for the same dialog, takes
        // the failure branch above.
        answered = true;
        // Read while the dialog is still open; nothing of it is used after the click returns.
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.mode = dialog->fileMode();
        seen.dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // The user types the path into the name field of the dialog once it has the focus, and
        // presses OK. selectFile() would leave a focused field empty, and OK then keeps the dialog
        // open; the answer always waits for the focus so that the typed text is what counts. OK
        // runs from the dialog's own event loop, where a warning it opens is answered in turn; a
        // dialog that stays open after it fails the test instead of waiting for a user forever.
        QPointer<QFileDialog> open(dialog);
        // The queued call lets this handler return first and runs when the dialog's event loop
        // delivers it. As the dialog is the context object, the call is dropped if the dialog is
        // destroyed before that.
        QMetaObject::invokeMethod(
            dialog,
            [open, path] {
            // The object name of the line edit in Qt's own file dialog. A native dialog has no
            // such child and ends in the failure below.
            auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the file dialog has no name field";
                open->reject();
                return;
            }
            // The wait processes events, so the dialog can be destroyed during it. The condition
            // tests the pointer first because name is a child of the dialog and would dangle; the
            // check after the wait then leaves before name is used again.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !open || name->hasFocus(); }, 5000))
                << "the name field of the file dialog never had the focus";
            if (!open)
                return;
            name->setText(path);
            // QFileDialog declares accept() protected, so it is called through the base class;
            // being virtual, it still runs the file dialog's own checks of the path.
            static_cast<QDialog*>(open.data())->accept(); // as OK does
            // accept() may refuse a path and leave the dialog open, for example a missing file in
            // ExistingFile mode. The pointer is tested again because accepting may also have
            // destroyed the dialog.
            if (open && open->isVisible()) {
                ADD_FAILURE() << "the file dialog stayed open after OK with " << path.toStdString();
                open->reject();
            }
            },
            Qt::QueuedConnection);
    });
    QTest::mouseClick(widget->browseButton(), Qt::LeftButton);
    EXPECT_EQ(answer.Count(), 1);
    return seen;
}

// The texts of the context menu the user opens at a point of the list.
QStringList MenuAt(EditableListParameter* widget, const QPoint& point)
{
    QStringList texts;
    QTimer poll;
    // The texts are returned right after sendEvent, so the menu must be read and closed while that
    // call runs. Ticks that come before the menu is up do nothing, and if no menu opens the result
    // is an empty list.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            texts.append(action->text());
        // Closing the menu lets sendEvent return, and it keeps a later tick from appending the
        // same texts again.
        menu->close();
    });
    poll.start(20);
    // The event carries the point twice, in viewport and in screen coordinates. It goes to the
    // viewport because visualItemRect, which callers use for the point, is relative to it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->listWidget()->viewport()->mapToGlobal(point));
    QApplication::sendEvent(widget->listWidget()->viewport(), &event);
    return texts;
}

} // namespace

// One accepted dialog changes the value and emits once; one cancelled dialog does neither.
TEST(FileLocationParameters, TheInputFileDialogFiltersAndCancelKeepsThePath)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rates.txt"));
    // The file has to exist, if only empty, because a dialog in ExistingFile mode does not accept
    // a missing one.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    InputFileParameter widget(nullptr);
    widget.show();
    EXPECT_FALSE(widget.isValid());
    EXPECT_EQ(widget.getValueString(), unspecified);
    EXPECT_TRUE(widget.pathField()->isReadOnly());
    QSignalSpy changed(&widget, &CustomMethodParameter::parameterChanged);
    DialogSeen seen = Answer(&widget, path);
    EXPECT_EQ(seen.title, QStringLiteral("Select an input file name"));
    EXPECT_EQ(seen.filters, QStringList { "*.txt" });
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
    EXPECT_EQ(widget.getValueString(), path);
    EXPECT_EQ(widget.getMethodParameter().text, path);
    EXPECT_EQ(changed.count(), 1);
    Answer(&widget, QString());
    EXPECT_EQ(widget.getValueString(), path);
    EXPECT_EQ(changed.count(), 1);
}

TEST(FileLocationParameters, OutputAndFolderDialogs)
{
    QTemporaryDir folder;
    OutputFileParameter output(nullptr);
    output.show();
    output.setFilterString(QStringLiteral("*.csv"));
    const QString target = folder.filePath(QStringLiteral("out.csv"));
    // out.csv is not created beforehand: unlike the input dialog, this one must accept a file that
    // does not exist yet.
    DialogSeen seen = Answer(&output, target);
    EXPECT_EQ(seen.title, QStringLiteral("Select an output file name"));
    EXPECT_EQ(seen.filters, QStringList { "*.csv" });
    EXPECT_EQ(output.getValueString(), target);

    DirectoryParameter directory(nullptr);
    directory.show();
    seen = Answer(&directory, folder.path());
    EXPECT_TRUE(seen.dirsOnly);
    // A filter says nothing when only folders are shown. Either no filter or Qt's translated
    // default is accepted.
    EXPECT_TRUE(seen.filters.isEmpty() || seen.filters == QStringList { QFileDialog::tr("All Files (*)") })
        << seen.filters.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(directory.getValueString(), folder.path());
}

// Output and input files share type 11, so what one panel saved from an output file restores into
// an input file at the same index 0.
TEST(FileLocationParameters, EveryKindIsStoredAsElevenAndRestoresIntoAnother)
{
    WidgetPanel first;
    auto* output = first.Add<OutputFileParameter>(0);
    first.Initialize();
    // The space and the umlaut check that the path survives the XML. The test creates no such
    // file; the value is carried as text.
    output->setValue(QStringLiteral("/tmp/Zürich results.txt"));
    const QString xml = first.list.getSettingsXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("type=\"11\""))) << xml.toStdString();
    WidgetPanel second;
    auto* input = second.Add<InputFileParameter>(0);
    second.Initialize();
    EXPECT_TRUE(second.list.restoreFromXml(xml));
    EXPECT_EQ(input->getValueString(), QStringLiteral("/tmp/Zürich results.txt"));
    // A disabled field keeps its path, reports success and says nothing.
    input->pathField()->setEnabled(false);
    QSignalSpy changed(input, &CustomMethodParameter::parameterChanged);
    EXPECT_TRUE(input->restoreValue(Element(QStringLiteral("value=\"/elsewhere\""))));
    EXPECT_EQ(input->getValueString(), QStringLiteral("/tmp/Zürich results.txt"));
    EXPECT_EQ(changed.count(), 0);
}

TEST(EditableListParameters, EntriesButtonsAndRequests)
{
    EditableListParameter widget(nullptr);
    widget.show();
    EXPECT_FALSE(widget.isValid());
    EXPECT_EQ(widget.getValueString(), unspecified);
    EXPECT_FALSE(widget.modifyButton()->isEnabled());
    QSignalSpy changed(&widget, &CustomMethodParameter::parameterChanged);
    QSignalSpy current(&widget, &EditableListParameter::currentIdChanged);
    // Texts and ids pair up by position: Linear is 40, Spherical is 41. Filling the list makes the
    // first entry current, which emits each signal once, and currentIdChanged carries the id 40,
    // not the row 0.
    widget.setItems({ "Linear", "Spherical" }, { 40, 41 });
    EXPECT_EQ(widget.getValueString(), QStringLiteral("Linear"));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current[0][0].toInt(), 40);
    EXPECT_TRUE(widget.modifyButton()->isEnabled());
    EXPECT_TRUE(widget.deleteButton()->isEnabled());

    QSignalSpy created(&widget, &EditableListParameter::newListItem);
    QSignalSpy modified(&widget, &EditableListParameter::modifyListItem);
    QSignalSpy deleted(&widget, &EditableListParameter::deleteListItem);
    QListWidget* list = widget.listWidget();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(widget.getMethodParameter().integer, 41);
    QTest::mouseClick(widget.deleteButton(), Qt::LeftButton);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].toInt(), 41);
    EXPECT_EQ(list->count(), 2); // the owner removes it
    const QPoint first = list->visualItemRect(list->item(0)).center();
    // The current entry is still 41 here. The single click moves to row 0, so the request from the
    // double click must carry 40.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    // The number of requests is left open; what counts is the id in the last one.
    ASSERT_GE(modified.count(), 1);
    EXPECT_EQ(modified.last()[0].toInt(), 40);
    QTest::mouseClick(widget.createButton(), Qt::LeftButton);
    EXPECT_EQ(created.count(), 1);

    // For this widget, invisible means disabled: the list stays on screen but the list and its
    // buttons are off.
    widget.setParameterVisible(false);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(widget.createButton()->isEnabled());
    EXPECT_FALSE(widget.deleteButton()->isEnabled());
    EXPECT_TRUE(list->isVisible());
    // Emptied while disabled. Enabling it again must look at the count: create comes back, modify
    // does not, as there is no entry to modify.
    widget.setItems({}, {});
    widget.setParameterVisible(true);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(widget.createButton()->isEnabled());
    EXPECT_FALSE(widget.modifyButton()->isEnabled());
    EXPECT_FALSE(widget.isValid());
}

TEST(EditableListParameters, TheContextMenuNamesTheParameter)
{
    EditableListParameter widget(nullptr);
    // A size well above two rows leaves empty space below them, so a point 5 pixels above the
    // bottom hits no entry and the menu offers creation only.
    widget.resize(300, 200);
    widget.show();
    widget.setItems({ "Linear", "Spherical" }, { 1, 2 });
    QListWidget* list = widget.listWidget();
    EXPECT_EQ(MenuAt(&widget, list->visualItemRect(list->item(0)).center()),
              (QStringList { "New model", "Modify model", "Delete model" }));
    EXPECT_EQ(MenuAt(&widget, QPoint(5, list->viewport()->height() - 5)), QStringList { "New model" });
    // Only the first letter of the name is lowered in the menu: "Regression Model" becomes "New
    // regression Model".
    widget.setParName(QStringLiteral("Regression Model"));
    EXPECT_EQ(MenuAt(&widget, QPoint(5, list->viewport()->height() - 5)), QStringList { "New regression Model" });
}

TEST(EditableListParameters, RowsTravelThroughTheXml)
{
    EditableListParameter widget(nullptr);
    widget.setItems({ "a", "b", "c" }, { 7, 8, 9 });
    // Rows count from 0, so row 2 is "c". With three entries, 5 and -1 are out of range; both fail
    // and keep the choice.
    EXPECT_TRUE(widget.restoreValue(Element(QStringLiteral("row=\"2\""))));
    EXPECT_EQ(widget.getValueString(), QStringLiteral("c"));
    EXPECT_FALSE(widget.restoreValue(Element(QStringLiteral("row=\"5\""))));
    EXPECT_FALSE(widget.restoreValue(Element(QStringLiteral("row=\"-1\""))));
    EXPECT_EQ(widget.getValueString(), QStringLiteral("c"));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("parameter"));
    widget.saveValue(element);
    // The row is stored, not the id: "c" has the id 9 but is saved as 2, so a restore depends on
    // the order of the entries.
    EXPECT_EQ(element.attribute(QStringLiteral("row")), QStringLiteral("2"));
    widget.setCurrentId(8);
    EXPECT_EQ(widget.getValueString(), QStringLiteral("b"));
    // An unknown id is ignored and does not clear the choice.
    widget.setCurrentId(99);
    EXPECT_EQ(widget.getValueString(), QStringLiteral("b"));
}

// The operations a method tab keeps its model list in step with the store by.
TEST(EditableListParameters, EntriesFollowAddedRemovedAndRenamedModels)
{
    EditableListParameter widget(nullptr);
    QSignalSpy current(&widget, &EditableListParameter::currentIdChanged);
    EXPECT_EQ(widget.getCurrentId(), -1);

    // The first entry of an empty list becomes current and is reported; later ones leave the
    // choice alone and emit nothing.
    widget.addItem(QStringLiteral("A"), 4);
    EXPECT_EQ(widget.getCurrentId(), 4);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.last().at(0).toInt(), 4);
    EXPECT_TRUE(widget.modifyButton()->isEnabled());
    EXPECT_TRUE(widget.deleteButton()->isEnabled());
    widget.addItem(QStringLiteral("B"), 7);
    // Ids may repeat. Renaming and removing act on the first match only, so "B again" keeps its
    // name below and two removals of 7 are needed to empty the list.
    widget.addItem(QStringLiteral("B again"), 7);
    EXPECT_EQ(widget.getCurrentId(), 4);
    EXPECT_EQ(current.count(), 1);

    widget.renameItem(7, QStringLiteral("Bee"));
    widget.renameItem(99, QStringLiteral("nobody"));
    EXPECT_EQ(widget.listWidget()->item(1)->text(), QStringLiteral("Bee"));
    EXPECT_EQ(widget.listWidget()->item(2)->text(), QStringLiteral("B again"));

    // The current entry goes: the one that takes its place is reported.
    widget.removeItem(4);
    EXPECT_EQ(widget.listWidget()->count(), 2);
    EXPECT_EQ(widget.getCurrentId(), 7);
    EXPECT_EQ(current.last().at(0).toInt(), 7);
    widget.removeItem(99);
    EXPECT_EQ(widget.listWidget()->count(), 2);
    widget.removeItem(7);
    EXPECT_EQ(widget.listWidget()->item(0)->text(), QStringLiteral("B again"));
    widget.removeItem(7);
    EXPECT_EQ(widget.listWidget()->count(), 0);
    EXPECT_EQ(widget.getCurrentId(), -1);
    EXPECT_EQ(current.last().at(0).toInt(), -1);
    EXPECT_FALSE(widget.modifyButton()->isEnabled());
    EXPECT_FALSE(widget.deleteButton()->isEnabled());
    // Removing from an empty list still settles the buttons by the count.
    widget.modifyButton()->setEnabled(true);
    widget.removeItem(1);
    EXPECT_FALSE(widget.modifyButton()->isEnabled());
}

TEST(DistanceParameters, TheLabelNamesTheUnitOfTheChosenGeography)
{
    ProjectFixture project;
    // The unit has to be in the metadata before Initialize hands the geographies to the widgets.
    project.geographies[0].metaData.insert(QStringLiteral("Distance unit"), QStringLiteral("metres"));
    WidgetPanel panel;
    auto* geography = panel.Add<GeographyParameter>(0);
    auto* radius = panel.Add<DistanceParameter>(1, QStringLiteral("Search radius"));
    // Ties the radius to the parameter at index 0, the geography whose unit it shows.
    radius->setAssParIdsList(QStringLiteral("0"));
    panel.Initialize(project.geographies, project.datasets);
    panel.list.show();
    EXPECT_EQ(radius->labelText(), QStringLiteral("Search radius:"));
    ChooseItem(geography->geographyCombo(), QStringLiteral("Wells"));
    EXPECT_EQ(radius->labelText(), QStringLiteral("Search radius (unit: metres):  "));
    ChooseItem(geography->geographyCombo(), QStringLiteral("<select>"));
    // "<select>" keeps the last unit; only a chosen geography without a unit, such as Counties
    // below, takes it out of the label.
    EXPECT_EQ(radius->labelText(), QStringLiteral("Search radius (unit: metres):  "));
    ChooseItem(geography->geographyCombo(), QStringLiteral("Counties"));
    EXPECT_EQ(radius->labelText(), QStringLiteral("Search radius:"));
    // The number stays as typed; the distance is a decimal parameter of its own kind.
    QTest::keyClicks(radius->editor(), QStringLiteral("2.5"));
    EXPECT_EQ(radius->getMethodParameter().decimal, 2.5);
    EXPECT_EQ(radius->type(), 4);
}
