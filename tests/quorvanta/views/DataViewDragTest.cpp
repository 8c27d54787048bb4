// Drag and drop in the project tree, driven by mouse presses and moves and answered with the drag
// events a drop target receives: which drops the rules allow, reordering, moving into folders,
// copying to a parent or derived geography, and drags that did not start here or whose items
// have gone.

#include "DataViewFixture.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "dialogs/ConvertDataSetDlg.h"
#include "geography/GeographyDerivation.h"
#include "importers/ImportOptions.h"
#include "importers/ShapefileImporter.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Registered while statics are initialised, before the tests run, so the environment's set-up
// comes ahead of the first test. Googletest takes ownership of the object, so nothing here deletes
// it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Tests call Select, then Drag, then compare the Outcome and the tree's outline. A drag takes
// along what is selected, so a Select belongs before each Drag.
class DataViewDrag : public DataViewFixture
{
protected:
    // The runner is a static member and outlives the test. The one that Drag installs refers to
    // locals of a finished call, so it is replaced here, before the fixture takes the view down,
    // by one that runs the real drag.
    void TearDown() override
    {
        MDataView::dragRunner = [](QDrag* drag) { drag->exec(Qt::MoveAction); };
        DataViewFixture::TearDown();
    }

    // If no drag starts, every field keeps its default. A false dropAccepted alone therefore does
    // not tell a refused drop from a drag that never began; check started where that matters.
    struct Outcome
    {
        bool started = false;
        QStringList formats;
        QByteArray payload;
        bool moveAccepted = false;
        bool dropAccepted = false;
    };

    // Presses on the item, moves the mouse by the distance to the right and, when a drag starts,
    // delivers its events at the target. The hook may change what the drop carries or the project.
    Outcome Drag(QTreeWidgetItem* pressed, QTreeWidgetItem* target, int distance = -1,
                 const std::function<const QMimeData*(const QMimeData*)>& hook = nullptr)
    {
        Outcome outcome;
        // Stands in for QDrag::exec, so no system drag loop waits for a real mouse. It runs inside
        // the sendEvent of the mouse move further down and fills the outcome before Drag returns.
        // Its captures are references to this call's locals, so it must not run after that.
        MDataView::dragRunner = [&](QDrag* drag) {
            outcome.started = true;
            outcome.formats = drag->mimeData()->formats();
            // Read before the hook, which may rewrite the same mime data in place, so the payload
            // is what the tree itself produced. value(0) yields an empty string rather than
            // asserting when there are no formats.
            outcome.payload = drag->mimeData()->data(outcome.formats.value(0));
            const QMimeData* data = hook ? hook(drag->mimeData()) : drag->mimeData();
            // Worked out after the hook, because removing a dataset there can shift the rows. The
            // target item itself has to survive the hook.
            const QPoint at = Centre(target);
            // The enter event has to come first: QApplication passes the following move and drop
            // to the widget that accepted the enter. Drop events start out ignored, so isAccepted
            // is true later only if a handler accepted them.
            QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &enter);
            QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
            outcome.moveAccepted = move.isAccepted();
            QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &drop);
            outcome.dropAccepted = drop.isAccepted();
        };
        view->scrollToItem(pressed);
        view->scrollToItem(target);
        // Taken after both scrolls, since bringing the target into view can move the pressed row.
        const QPoint start = Centre(pressed);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // A negative distance means one pixel more than the start distance: with a start distance
        // of 10 the mouse moves 11. Zero or more is used as given, which lets a test stop exactly
        // at the threshold.
        const int step = distance < 0 ? QApplication::startDragDistance() + 1 : distance;
        // A move has no button of its own, hence NoButton, but it must report the left button as
        // held to count as dragging.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(step, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        // Sent whether or not a drag started, so that no pressed button is carried into the next
        // action.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(step, 0));
        return outcome;
    }

    // The plain first click replaces the old selection and the Ctrl clicks add to it. Ctrl
    // toggles, so an item listed twice would end up unselected. An empty list leaves the selection
    // as it was.
    void Select(std::initializer_list<QTreeWidgetItem*> items)
    {
        bool first = true;
        for (QTreeWidgetItem* item : items) {
            Click(item, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }

    // Writes four bytes per value, lowest byte first: 258 becomes 02 01 00 00. The cast to
    // unsigned keeps the shifts well defined for negative values.
    static QByteArray LittleEndian(std::initializer_list<qint32> values)
    {
        QByteArray bytes;
        for (qint32 value : values)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.append(char((quint32(value) >> shift) & 0xff));
        return bytes;
    }

    // Finds the data source through the geography id held in the dataset id, so the same call
    // serves parent and derived geographies. A missing value comes back as a word and cannot be
    // mistaken for a number; 3.0 comes back as "3".
    QString Value(DataId id, unsigned object)
    {
        const MDatum value = Source(id.GeoId())->GetVectorDataValue(id, 0, object, 50, false);
        return value.IsMissing() ? QStringLiteral("missing") : QString::number(value.toDouble());
    }

    MDataSetItem* Item(DataId id) const { return view->FindDatasetItem(id); }
};

TEST_F(DataViewDrag, DragsStartBeyondTheStartDistanceAndCarryTheirPayloads)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("a"), { Named("F") });
    const DataId b = AddDataset(g, QStringLiteral("b"), { Named("F") });
    // Rows inside collapsed folders have no place on screen to click or drop on.
    view->expandAll();
    // Both datasets have the path F and share one folder, which is the geography's first child.
    QTreeWidgetItem* folder = GeographyItem(g)->child(0);

    Select({ Item(a) });
    // Moving by exactly the start distance is not enough; the mouse has to go past it.
    EXPECT_FALSE(Drag(Item(a), Item(b), QApplication::startDragDistance()).started);
    // Clicked b first, then a, which is the order expected in the payload. The drag then presses
    // on a, which is already selected, and the payload shows that such a press keeps both
    // selected.
    Select({ Item(b), Item(a) });
    const Outcome datasets = Drag(Item(a), Item(b));
    // Without a drag the formats and payload would be empty and the comparisons below would say
    // nothing useful.
    ASSERT_TRUE(datasets.started);
    EXPECT_EQ(datasets.formats, QStringList({ "application/Glimmerax-DataId" }));
    // The count, then the ids in the order the tree reports the selection.
    EXPECT_EQ(datasets.payload, LittleEndian({ 2, b, a }));

    Select({ GeographyItem(g) });
    const Outcome geography = Drag(GeographyItem(g), folder);
    EXPECT_EQ(geography.formats, QStringList({ "application/Glimmerax-GeoId" }));
    // A geography's payload is its bare id, four bytes with no count in front, unlike that of
    // datasets.
    EXPECT_EQ(geography.payload, LittleEndian({ g }));
    Select({ folder });
    const Outcome folderDrag = Drag(folder, GeographyItem(g));
    EXPECT_EQ(folderDrag.formats, QStringList({ "application/Glimmerax-Folder" }));
    EXPECT_EQ(folderDrag.payload.size(), 4);

    // A press on the expand indicator, left of the item's text, starts nothing.
    const QRect rect = view->visualItemRect(folder);
    // Drag always presses at an item's centre, so this part sends its own events, and its runner
    // reports a failure if it is called at all.
    MDataView::dragRunner = [](QDrag*) { ADD_FAILURE() << "a drag started"; };
    // The item's rectangle begins after the indentation, so 8 pixels left of it is the indicator's
    // area. The move ends 28 pixels further right, over the item, so the place of the press and
    // not a short distance is what prevents the drag.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() - 8, rect.center().y()));
    QMouseEvent move(QEvent::MouseMove, QPoint(rect.left() + 20, rect.center().y()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 20, rect.center().y()));
}

// Asks CanDrop directly, without mouse or drag events, so nothing has to be expanded or selected
// and no case alters the tree for the next.
TEST_F(DataViewDrag, TheDropRules)
{
    const int g = AddGeography(QStringLiteral("parent"));
    const int child = AddGeography(QStringLiteral("subset"));
    const int other = AddGeography(QStringLiteral("other"));
    // Makes subset a derived geography of parent, while other remains a root without relation to
    // either. The allowed and refused geography cases rest on this difference.
    controller->GetGeography(child)->SetParentId(g);
    const DataId a = AddDataset(g, QStringLiteral("a"), { Named("F") });
    const DataId b = AddDataset(g, QStringLiteral("b"));
    const DataId c = AddDataset(child, QStringLiteral("c"));
    const DataId o = AddDataset(other, QStringLiteral("o"), { Named("H") });
    // Folders have no id to look them up by here, so they are reached as the tree parent of a
    // dataset inside them.
    QTreeWidgetItem* folderF = Item(a)->parent();
    QTreeWidgetItem* folderH = Item(o)->parent();
    QTreeWidgetItem* parentItem = GeographyItem(g);
    QTreeWidgetItem* childItem = GeographyItem(child);
    QTreeWidgetItem* otherItem = GeographyItem(other);
    // Many rows differ from a neighbour in one property. For instance, the derived geography may
    // go onto b, which lies directly below its parent geography, but not onto a, which belongs to
    // the same geography and lies in folder F.
    const struct
    {
        const char* what;
        QTreeWidgetItem* dragged;
        QTreeWidgetItem* target;
        bool allowed;
    } cases[] = {
        { "dataset on itself", Item(b), Item(b), false },
        { "dataset on a dataset of its geography", Item(b), Item(a), true },
        { "dataset on a dataset of another geography", Item(b), Item(o), false },
        { "dataset on its geography", Item(a), parentItem, true },
        { "dataset on its derived geography", Item(b), childItem, true },
        { "dataset on its parent geography", Item(c), parentItem, true },
        { "dataset on an unrelated geography", Item(b), otherItem, false },
        { "dataset on a folder of its geography", Item(b), folderF, true },
        { "dataset on a folder of another geography", Item(b), folderH, false },
        { "derived geography on a dataset of its parent below the geography", childItem, Item(b), true },
        { "derived geography on a dataset of its parent inside a folder", childItem, Item(a), false },
        { "geography on a dataset of a geography not its parent", otherItem, Item(b), false },
        { "geography on a root geography", childItem, otherItem, true },
        { "geography on itself", otherItem, otherItem, false },
        { "root geography on a derived one of another parent", otherItem, childItem, false },
        { "geography on a folder below a geography", otherItem, folderF, true },
        { "folder on a sibling dataset", folderF, Item(b), true },
        { "folder on a folder of another geography", folderF, folderH, false },
        { "folder on its own geography", folderF, parentItem, false },
        { "geography on its own dataset", parentItem, Item(b), false },
    };
    // The text names the failing row. Inside the loop c is the table row and hides the dataset c
    // declared above.
    for (const auto& c : cases)
        EXPECT_EQ(view->CanDrop(c.dragged, c.target), c.allowed) << c.what;
}

TEST_F(DataViewDrag, DatasetsDroppedOnADatasetKeepTheirOrder)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    QList<DataId> ids;
    for (const char* name : { "a", "b", "c", "d", "e", "f" })
        ids << AddDataset(g, QString::fromLatin1(name), { Named("F") });
    const int other = AddGeography(QStringLiteral("other"));
    const DataId o = AddDataset(other, QStringLiteral("o"));
    view->expandAll();

    // The first three onto the last: after it, in their order.
    Select({ Item(ids[0]), Item(ids[1]), Item(ids[2]) });
    // Dragging downwards puts the datasets after the target: a, b and c leave the front, d, e and
    // f close up, and the three follow f.
    Outcome outcome = Drag(Item(ids[0]), Item(ids[5]));
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(Outline(GeographyItem(g)), QStringLiteral("g:parcels(f:F(d:d,d:e,d:f,d:a,d:b,d:c))"));
    // The last three onto the first: directly before it, in their order.
    Select({ Item(ids[0]), Item(ids[1]), Item(ids[2]) });
    // After the first drop d is the top row, so this is a drag upwards, and it lands before the
    // target instead of after it.
    Drag(Item(ids[0]), Item(ids[3]));
    EXPECT_EQ(Outline(GeographyItem(g)), QStringLiteral("g:parcels(f:F(d:a,d:b,d:c,d:d,d:e,d:f))"));
    // Onto a dataset of another geography: refused while hovering and at the drop.
    Select({ Item(ids[0]) });
    outcome = Drag(Item(ids[0]), Item(o));
    EXPECT_FALSE(outcome.moveAccepted);
    EXPECT_FALSE(outcome.dropAccepted);
    // Same outline as before the refused drop, so the refusal left nothing half moved.
    EXPECT_EQ(Outline(GeographyItem(g)), QStringLiteral("g:parcels(f:F(d:a,d:b,d:c,d:d,d:e,d:f))"));
}

TEST_F(DataViewDrag, DatasetsDroppedOnAFolderEndItReversedAndTakeItsPath)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("A"));
    const DataId b = AddDataset(g, QStringLiteral("B"));
    const DataId c = AddDataset(g, QStringLiteral("C"));
    const DataId x = AddDataset(g, QStringLiteral("x"), { Named("G") });
    view->expandAll();
    // The folder exists in the tree because x has G in its path.
    QTreeWidgetItem* folder = Item(x)->parent();
    Select({ Item(a), Item(b), Item(c) });
    EXPECT_TRUE(Drag(Item(a), folder).dropAccepted);
    // Selected as A, B, C but placed behind x as C, B, A. A drop on a dataset keeps the order; a
    // drop on a folder turns it round.
    EXPECT_EQ(Outline(GeographyItem(g)), QStringLiteral("g:parcels(f:G(d:x,d:C,d:B,d:A))"));
    // The path is stored with the dataset, so this shows that the data changed along with the
    // tree.
    EXPECT_EQ(Path(a), "G");
    EXPECT_EQ(Path(c), "G");
    // And back onto the geography: to its end, with the empty path.
    Select({ Item(b) });
    EXPECT_TRUE(Drag(Item(b), GeographyItem(g)).dropAccepted);
    // B leaves its place between C and A, whose order stays, and lands after the folder at the
    // geography's own level.
    EXPECT_EQ(Outline(GeographyItem(g)), QStringLiteral("g:parcels(f:G(d:x,d:C,d:A),d:B)"));
    EXPECT_EQ(Path(b), "");
}

TEST_F(DataViewDrag, FoldersAndGeographiesMoveNextToTheirTargets)
{
    const int g = AddGeography(QStringLiteral("parent"));
    const int other = AddGeography(QStringLiteral("other"));
    const int child = AddGeography(QStringLiteral("subset"));
    // Setting the parent id does not move the item in the tree: subset still stands among the
    // roots until it is dragged below parent.
    controller->GetGeography(child)->SetParentId(g);
    const DataId a = AddDataset(g, QStringLiteral("a"), { Named("F") });
    const DataId b = AddDataset(g, QStringLiteral("b"));
    const DataId o = AddDataset(other, QStringLiteral("o"), { Named("H") });
    view->expandAll();
    QTreeWidgetItem* folderF = Item(a)->parent();

    Select({ folderF });
    EXPECT_TRUE(Drag(folderF, Item(b)).dropAccepted);
    // F stood above b and was dragged down, so it lands after b and brings its dataset along.
    EXPECT_EQ(Outline(GeographyItem(g)), QStringLiteral("g:parent(d:b,f:F(d:a))"));
    Select({ folderF });
    EXPECT_FALSE(Drag(folderF, Item(o)->parent()).dropAccepted);
    EXPECT_EQ(Path(a), "F");

    // A root geography next to another root; a derived geography among its parent's children.
    Select({ GeographyItem(other) });
    EXPECT_TRUE(Drag(GeographyItem(other), GeographyItem(g)).dropAccepted);
    // other stood below parent and was dragged up, so it lands before it. subset is still a root
    // here.
    EXPECT_EQ(Outline(), QStringLiteral("g:other(f:H(d:o)) g:parent(d:b,f:F(d:a)) g:subset"));
    Select({ GeographyItem(child) });
    EXPECT_TRUE(Drag(GeographyItem(child), Item(b)).dropAccepted);
    // subset goes directly before b and becomes a child of parent in the tree, level with datasets
    // and folders.
    EXPECT_EQ(Outline(), QStringLiteral("g:other(f:H(d:o)) g:parent(g:subset,d:b,f:F(d:a))"));

    // Removing the parent through its menu asks once and removes the derived geography first.
    Answering(Press(QStringLiteral("OK")), [&] { Menu(GeographyItem(g), QStringLiteral("Remove")); });
    // One entry means that one question covered the parent and the derived geography together.
    EXPECT_EQ(boxes, QStringList({ applicationName + QStringLiteral(": Delete geography and its subitems?") }));
    EXPECT_EQ(Outline(), QStringLiteral("g:other(f:H(d:o))"));
    // Checks the project's data as well as the tree: subset is gone with its parent, and only
    // other is left.
    EXPECT_EQ(controller->GetGeoData().keys(), QList<int>({ other }));
}

TEST_F(DataViewDrag, DatasetsCopyBetweenAParentAndADerivedGeography)
{
    const int g = AddGeography(QStringLiteral("parent"));
    const int child = AddGeography(QStringLiteral("subset"));
    // Subset object 0 is parent object 2, object 1 parent object 0; object 2 names a parent
    // object that does not exist.
    controller->GetGeography(child)->SetParentId(g);
    controller->GetGeography(child)->SetParentObjectIds({ 2, 0, 7 });
    const DataId p = AddDataset(g, QStringLiteral("p"));
    const DataId s = AddDataset(child, QStringLiteral("s"));
    view->expandAll();

    // Values 1, 2, 3 in both. Into the subset: 3, 1 and a missing value.
    Select({ Item(p) });
    EXPECT_TRUE(Drag(Item(p), GeographyItem(child)).dropAccepted);
    // Also guards the last() below, which must not be called on an empty list. The new dataset is
    // expected at the end of the ids.
    ASSERT_EQ(Source(child)->GetDatasetIds().size(), 2);
    const DataId copied = Source(child)->GetDatasetIds().last();
    EXPECT_EQ(Source(child)->GetDisplayName(copied), QStringLiteral("p"));
    EXPECT_EQ(QStringList({ Value(copied, 0), Value(copied, 1), Value(copied, 2) }),
              QStringList({ "3", "1", "missing" }));
    // Into the parent: object 0 from subset object 1, object 2 from subset object 0, object 1
    // has no subset object.
    Select({ Item(s) });
    EXPECT_TRUE(Drag(Item(s), GeographyItem(g)).dropAccepted);
    const DataId back = Source(g)->GetDatasetIds().last();
    // The 3 of subset object 2 appears nowhere: its parent object 7 does not exist, so there is no
    // row to receive it.
    EXPECT_EQ(QStringList({ Value(back, 0), Value(back, 1), Value(back, 2) }), QStringList({ "2", "missing", "1" }));
    // The dragged datasets stay where they were; the copies come in through the announcement.
    EXPECT_EQ(Outline(), QStringLiteral("g:parent(d:p,d:s) g:subset(d:s,d:p)"));
}

TEST_F(DataViewDrag, ForeignForgedAndStaleDropsChangeNothing)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("a"));
    const DataId b = AddDataset(g, QStringLiteral("b"));
    const DataId x = AddDataset(g, QStringLiteral("x"), { Named("G") });
    view->expandAll();
    QTreeWidgetItem* folder = Item(x)->parent();

    // The same payload in data that this tree's drag did not make, as another program would send.
    QMimeData foreign;
    Select({ Item(a) });
    Outcome outcome = Drag(Item(a), folder, -1, [&](const QMimeData* own) {
        // The bytes equal those of the real drag, so the refusal must come from the data being
        // another object. It is declared outside the hook because Drag goes on using it after the
        // hook returns.
        foreign.setData(QStringLiteral("application/Glimmerax-DataId"), own->data(own->formats().first()));
        return &foreign;
    });
    // Shows that the refusals below come from the drop target and not from a drag that failed to
    // start.
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.moveAccepted);
    EXPECT_FALSE(outcome.dropAccepted);
    // A count that the drag does not hold.
    Select({ Item(a) });
    outcome = Drag(Item(a), folder, -1, [&](const QMimeData* own) {
        // Changes the drag's own object in place, so it still counts as this tree's data and only
        // its content is wrong: it claims three datasets, all existing, where the drag was started
        // with a alone.
        const_cast<QMimeData*>(own)->setData(QStringLiteral("application/Glimmerax-DataId"),
                                             LittleEndian({ 3, a, b, x }));
        return own;
    });
    EXPECT_FALSE(outcome.dropAccepted);
    // A dragged dataset removed while the drag is on.
    Select({ Item(a), Item(b) });
    outcome = Drag(Item(a), folder, -1, [&](const QMimeData* own) {
        // Runs after the payload was written and before the enter event, so the payload still
        // names b. The whole drop is refused, although a still exists.
        Source(g)->RemoveDatasets({ b });
        return own;
    });
    EXPECT_FALSE(outcome.dropAccepted);
    // b is missing because the hook removed it. a keeps its place outside the folder, so none of
    // the three drops moved it.
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(d:a,f:G(d:x))"));
    EXPECT_EQ(Path(a), "");
}

} // namespace

// One chain in which each step uses the result of the one before: import, centroids with and
// without copies, a drag in the tree, then conversion to text and back.
TEST_F(DataViewDrag, AColumbusDatasetCopiedToItsCentroidsAndConvertedThroughItsMenu)
{
    // columbus as the import command reads it, with HOVAL in folder A below a reference to CRIME.
    QTemporaryDir folder;
    // A shapefile is made of several files: the shapes, their index and the attribute table. The
    // import works on copies in a temporary folder, which is deleted at the end of the test.
    for (const char* extension : { ".shp", ".shx", ".dbf" })
        ASSERT_TRUE(QFile::copy(TestPaths::Data(QStringLiteral("spdata/columbus") + extension),
                                folder.filePath(QStringLiteral("columbus") + extension)));
    ShapefileImporter importer(folder.filePath(QStringLiteral("columbus.shp")));
    ImportOptions options;
    options.geographyName = QStringLiteral("columbus");
    QString message;
    QList<DatasetGroup> groups;
    QList<DataId> made;
    MGeoVectorData* columbus = nullptr;
    // Open has to succeed before Import runs, and the && keeps to that. Either way the message
    // explains a failure.
    ASSERT_TRUE(importer.Open(message) && importer.Import(options, groups, message, made, columbus))
        << qPrintable(message);
    MVectorDataSource* source = columbus->GetVectorDataSource();
    QMap<QString, DataId> ids;
    // Looks up datasets by name, since their ids are known only after the import. If two had the
    // same name, the later one would win.
    for (const DataId& id : source->GetDatasetIds())
        ids[source->GetDisplayName(id)] = id;
    const DataId crime = ids.value(QStringLiteral("CRIME"));
    const DataId hoval = ids.value(QStringLiteral("HOVAL"));
    // The second level holds the id of CRIME rather than a name, so copying the path unchanged
    // would leave it pointing into the polygons' datasets.
    source->SetHierarchyPath(hoval, QList<MDataset::pathLevel> { Named("A"), Numbered(crime) });

    // The centroids with copies of every dataset: the reference follows the copy of CRIME.
    // A warning about polygons without a centroid would be answered and show in the counts below.
    Answering(Press(QStringLiteral("OK")),
              [&] { GeographyDerivation::BuildCentroids(*columbus, QStringLiteral("with copies"), true); });
    // The map is sorted by id, and the geography just built is taken to have the highest one. The
    // check below catches the case where none was added.
    MGeoVectorData* copies = controller->GetVectorGeography(controller->GetGeoData().lastKey());
    ASSERT_NE(copies, columbus);
    QMap<QString, DataId> copied;
    for (const DataId& id : copies->GetDataSource()->GetDatasetIds())
        copied[copies->GetDataSource()->GetDisplayName(id)] = id;
    // If the copy of CRIME had the id 12, the path would have to be "A|12:". The id of the
    // original CRIME in that place would fail.
    EXPECT_EQ("A|" + std::to_string(int(copied.value(QStringLiteral("CRIME")))) + ":",
              Path(copied.value(QStringLiteral("HOVAL"))));

    // Centroids without datasets; CRIME dragged onto them in the tree.
    Answering(Press(QStringLiteral("OK")),
              [&] { GeographyDerivation::BuildCentroids(*columbus, QStringLiteral("centroids"), false); });
    const int centroids = controller->GetGeoData().lastKey();
    // Entry i is the index of the polygon that centroid i came from. The value checks below go
    // through this list rather than assuming the same order.
    const QVector<int> parents = controller->GetGeography(centroids)->GetParentObjectIds();
    ASSERT_EQ(49, parents.size());
    view->expandAll();
    Select({ Item(crime) });
    ASSERT_TRUE(Drag(Item(crime), GeographyItem(centroids)).dropAccepted);
    MVectorDataSource* into = Source(centroids);
    // Remains as constructed if no dataset called CRIME turns up, which the check after the loop
    // catches.
    DataId copy;
    for (const DataId& id : into->GetDatasetIds())
        if (into->GetDisplayName(id) == QStringLiteral("CRIME"))
            copy = id;
    ASSERT_TRUE(copy.isValid());
    QVector<double> rates;
    for (int i = 0; i < 49; ++i) {
        const double rate = source->GetVectorDataValue(crime, 0, unsigned(parents[i]), 0, false).toDouble();
        // Compared exactly, because copying a value involves no arithmetic. The rates are also
        // kept, in centroid order, as the basis for the conversion checks.
        EXPECT_EQ(rate, into->GetVectorDataValue(copy, 0, unsigned(i), 0, false).toDouble()) << i;
        rates << rate;
    }

    // Through the copy's menu to text with 2 decimals, and that text back to decimals.
    auto convert = [&](DataId id, const char* button, const QString& name, int places) {
        // Comparing with this count shows that a conversion adds exactly one dataset, which makes
        // last() the new one.
        const int before = into->GetDatasetIds().size();
        Answering(
            [&](QWidget* modal) {
            // The conversion's progress dialog is left to run.
            auto* dialog = qobject_cast<ConvertDataSetDlg*>(modal);
            // The handler can also be given other modal windows, for which the cast yields null.
            if (!dialog)
                return;
            // Waits for the dialog's own event loop, after this handler has returned, and hence
            // captures by value. With the dialog as context, the call is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, dialog, [dialog, button, name, places] {
                dialog->findChild<QRadioButton*>(button)->click();
                // -1 leaves the number of places alone, as in the conversion back to decimals.
                if (places >= 0)
                    dialog->findChild<QSpinBox*>(QStringLiteral("significantDigitsSpin"))->setValue(places);
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("mNameEdit"));
                // Typing then replaces whatever name the field already holds instead of adding to
                // it.
                edit->selectAll();
                QTest::keyClicks(edit, name);
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
            });
            },
            [&] { Menu(Item(id), QStringLiteral("Convert data type")); });
        EXPECT_EQ(before + 1, into->GetDatasetIds().size());
        return into->GetDatasetIds().last();
    };
    const DataId text = convert(copy, "datasettype2", QStringLiteral("crime text"), 2);
    ASSERT_EQ(DataTypeCode::Text, into->GetVectorDataset(text)->GetDataType());
    EXPECT_EQ(QStringLiteral("crime text"), into->GetDisplayName(text));
    // The next conversion opens the menu on this item, so the tree must already show the new
    // dataset.
    ASSERT_TRUE(Item(text));
    const DataId back = convert(text, "datasettype1", QStringLiteral("crime again"), -1);
    ASSERT_EQ(DataTypeCode::Decimal, into->GetVectorDataset(back)->GetDataType());
    for (int i = 0; i < 49; ++i) {
        // printf's %.2f of the rate, and that text read as a number.
        const QString rounded = QString::asprintf("%.2f", rates[i]);
        EXPECT_EQ(rounded, into->GetVectorDataValue(text, 0, unsigned(i), 0, false).toString()) << i;
        // The way back cannot restore what the text lost: a rate of 15.726 becomes "15.73" and
        // returns as 15.73. The expected number is therefore read from the rounded text and not
        // taken from the rates.
        EXPECT_EQ(rounded.toDouble(), into->GetVectorDataValue(back, 0, unsigned(i), 0, false).toDouble()) << i;
    }
    // Compares the beginning, which names the dataset converted from; what comes after "on " is
    // left open.
    EXPECT_TRUE(into->GetLongDescription(back).startsWith(
        QStringLiteral("Converted from string dataset (\"crime text\") on ")));
}
