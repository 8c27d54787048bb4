// The "Weight sets" tree as the user meets it: entries following geographies and sets as they
// come, change and go, the entries' menus and keys, the tree kept in the project file (also in
// older layouts, with stale entries and damaged), and weight sets written as GAL and GWT files through
// the export dialog, checked against files worked out by hand, R's spdep and our own readers.

#include "AdjacencySet.h"
#include "shell/Controller.h"
#include "exporters/ExportGALDlg.h"
#include "geography/MGeoVectorData.h"
#include "weightsview/MSpatialWeightsItem.h"
#include "weightsview/MSpatialWeightsView.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ProgressCanceller.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "importers/SpatialWeightsImport.h"
#include "TestPaths.h"
#include "VersionNumbers.h"
#include "VELTBuilder.h"
#include "VELT_MissingData.h"
#include "VELT_Progress.h"
#include "exporters/WeightsFileWriter.h"
#include "KRPolygon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// This runs during static initialisation, so the ShellApplication is registered before the first
// test starts. Googletest takes over the object and deletes it, so nothing here may delete it; the
// constant exists only to give the call a place at namespace scope.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The stamp for weights and values whose time does not matter to a test. It begins at 0, the time
// at which the writers are asked for their rows, so whatever carries it is found there.
const TimeStamp always(0, 100, true, true);

// Each test drives a started shell whose file chooser is replaced by a recorder: the path in
// chosen is what the user "picks", and asked keeps what the chooser was given. Tests change
// geographies and sets through their own interfaces and then look at view, so they check that the
// tree follows by itself. Dialogs that run modally need a ModalAnswerer made beforehand, since the
// call that opens them returns only when they close.
class WeightsView : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The lambda holds this, so it works only as long as the present fixture object lives;
        // each SetUp installs its own. The two unnamed parameters are ignored, and caption and
        // start path are joined into one string so that a test can compare them together.
        Controller::fileChooser = [this](const QString& caption, const QString& start, const QString&, bool) {
            asked.append(caption + QStringLiteral(" @ ") + start);
            return chosen;
        };
        Start();
        // Taken once the shell has been started. The tests use this one pointer throughout, also
        // after a project is closed and another opened, so the view must outlive the project it
        // shows.
        view = controller->GetWeightsView();
    }

    // The builder returns an id, which the controller turns into the object. The polygon geography
    // made this way has three objects, which is what the three rows of a hand-made set and the
    // count "3" in the exported files rely on.
    MGeoVectorData* Add(ProgramGeographies::Kind kind, const QString& name)
    {
        return controller->GetVectorGeography(geographies.AddVector(*controller, kind, name));
    }

    // A set built from outside: object 1 neighbours 2 and 3 with weights 0.5, object 2 neighbours
    // 1 with weight 1, object 3 none.
    static int AddHandSet(MGeoData* geography, const QString& name,
                          const QVector<QVector<neighborDatum>>& rows = {
                              { Neighbour(1, 0.5f), Neighbour(2, 0.5f) }, { Neighbour(0, 1.0f) }, {} })
    {
        auto* set = new AdjacencySet(name, geography, false, false);
        for (int i = 0; i < rows.size(); ++i) {
            // An empty row is not stored as an empty list but left out, so that object has no
            // entry in the set at all. Passing { {}, {}, {} } therefore gives a set that holds no
            // weights, which the menu test uses to see Export disappear.
            if (!rows[i].isEmpty()) {
                EXPECT_TRUE(set->AddToSpatialWeights(i, rows[i], always, false));
            }
        }
        EXPECT_TRUE(geography->AddSpatialWeightSet(set));
        return set->GetId();
    }

    // Ids in memory count from 0, while files written without an id dataset count from 1:
    // Neighbour(1, 0.5f) in the row of object 0 becomes the GWT line "1 2 0.5".
    static neighborDatum Neighbour(int id, float weight)
    {
        neighborDatum datum;
        datum.id = id;
        datum.weight = weight;
        return datum;
    }

    // A null entry gives an empty list, so a geography missing from the tree shows up as a failed
    // comparison and not as a crash.
    static QStringList Children(const QTreeWidgetItem* entry)
    {
        QStringList texts;
        for (int i = 0; entry && i < entry->childCount(); ++i)
            texts.append(entry->child(i)->text(0));
        return texts;
    }

    QStringList TopLevel() const
    {
        QStringList texts;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            texts.append(view->topLevelItem(i)->text(0));
        return texts;
    }

    // The row is the position in the tree, not a set id; the two differ once sets are removed or
    // the tree is rebuilt. The geography must have an entry, because the result of FindItem is
    // used without a check.
    MSpatialWeightsItem* SetEntry(MGeoData* geography, int row) const
    {
        return static_cast<MSpatialWeightsItem*>(view->FindItem(geography)->child(row));
    }

    // The menu's entries; a disabled one is marked with "~".
    static QStringList Menu(MSpatialWeightsItem* item)
    {
        QStringList texts;
        // The caller owns the menu it gets, and its actions go with it at the end of the function.
        // That is why only texts are returned and no QAction pointers.
        const std::unique_ptr<QMenu> menu = item->CreateContextMenu();
        for (QAction* action : menu->actions())
            texts.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral("~")));
        return texts;
    }

    // The action is run directly, without showing the menu, and while the menu still exists. A
    // text that matches no action does nothing, so a misspelt one is noticed only through the
    // expectations that follow the call.
    static void Trigger(MSpatialWeightsItem* item, const char* text)
    {
        const std::unique_ptr<QMenu> menu = item->CreateContextMenu();
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(text))
                action->trigger();
    }

    static QString Read(const QString& path)
    {
        // Opened without the Text flag, so line ends reach the comparison as they stand in the
        // file: a "\r\n" would not pass for "\n". If the file cannot be opened the expectation
        // fails and the result is an empty string.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return QString::fromUtf8(file.readAll());
    }

    ProgramGeographies geographies;
    MSpatialWeightsView* view = nullptr;
    QTemporaryDir folder;
    // What the replaced chooser returns. A test sets it before the click that opens the chooser,
    // and clears it to play a user who cancels.
    QString chosen;
    QStringList asked;
};

TEST_F(WeightsView, EntriesFollowGeographiesAndTheirSets)
{
    MGeoVectorData* wells = Add(ProgramGeographies::Points, QStringLiteral("wells"));
    MGeoVectorData* roads = Add(ProgramGeographies::Lines, QStringLiteral("roads"));
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    controller->GetGeography(geographies.AddRaster(*controller, QStringLiteral("grid"), true));
    EXPECT_EQ(TopLevel(), (QStringList { "wells", "parcels", "grid" })) << "a line geography gets no entry";

    const int first = AddHandSet(parcels, QStringLiteral("first"));
    const int second = AddHandSet(parcels, QStringLiteral("second"));
    AddHandSet(roads, QStringLiteral("ignored"));
    EXPECT_EQ(Children(view->FindItem(parcels)), (QStringList { "first", "second" }));
    EXPECT_EQ(view->FindItem(roads), nullptr);

    parcels->GetSpatialWeightSet(first)->SetName(QStringLiteral("renamed"), true);
    EXPECT_EQ(SetEntry(parcels, 0)->text(0), QStringLiteral("renamed"));
    // The name is shown in two places, text and tool tip, and a rename has to reach both.
    EXPECT_EQ(SetEntry(parcels, 0)->toolTip(0), QStringLiteral("renamed"));
    parcels->SetName(QStringLiteral("lots"));
    EXPECT_EQ(view->FindItem(parcels)->text(0), QStringLiteral("lots"));
    ASSERT_TRUE(parcels->RemoveSpatialWeightSet(second));
    EXPECT_EQ(Children(view->FindItem(parcels)), QStringList { "renamed" });

    // A geography read with sets lists them from the last id to the first; later ones follow.
    const int a = AddHandSet(wells, QStringLiteral("a"));
    AddHandSet(wells, QStringLiteral("b"));
    // Clearing empties the tree only; the geographies and their sets stay. The slot then builds
    // the entry for wells a second time. The geography was already being followed from its first
    // entry, so a second connection would make the later set "c" appear twice.
    view->clear();
    view->NewGeographyCreatedSlot(wells);
    EXPECT_EQ(Children(view->FindItem(wells)), (QStringList { "b", "a" }));
    AddHandSet(wells, QStringLiteral("c"));
    EXPECT_EQ(Children(view->FindItem(wells)), (QStringList { "b", "a", "c" })) << "listened to once only";
    EXPECT_EQ(SetEntry(wells, 1)->setId, a);

    // No ModalAnswerer is waiting in this test, so the project is marked clean before it is
    // closed.
    controller->MarkProjectClean();
    ASSERT_TRUE(controller->commandClose());
    EXPECT_EQ(view->topLevelItemCount(), 0);
}

TEST_F(WeightsView, MenusOfferWhatTheEntryAllows)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    MGeoVectorData* dummy = Add(ProgramGeographies::Points, QStringLiteral("dummy"));
    dummy->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy"));
    // The tag was set when the entry for dummy already existed, so the tree is emptied and both
    // entries are built again with the tag in place. The grid is added afterwards and gets its
    // entry in the usual way.
    view->clear();
    view->NewGeographyCreatedSlot(parcels);
    view->NewGeographyCreatedSlot(dummy);
    auto* grid = controller->GetGeography(geographies.AddRaster(*controller, QStringLiteral("grid"), true));

    parcels->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(parcels, false));
    AddHandSet(parcels, QStringLiteral("hand"));
    AddHandSet(parcels, QStringLiteral("empty"), { {}, {}, {} });
    AddHandSet(dummy, QStringLiteral("hand"));
    grid->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(grid, false));

    // Read side by side, the lists show the rules. Edit appears only for the default sets, not for
    // those filled by hand. Export is missing for a set without weights and for a set of a raster.
    // The geography tagged as dummy offers no new set, and its sets cannot be shown in the map.
    const QStringList computed { "Show in map", "Edit", "Duplicate", "Export", "Remove" };
    EXPECT_EQ(Menu(view->FindItem(parcels)), (QStringList { "Define new spatial weight set", "Import GAL/GWT file" }));
    EXPECT_EQ(Menu(SetEntry(parcels, 0)), computed);
    EXPECT_EQ(Menu(SetEntry(parcels, 1)), (QStringList { "Show in map", "Duplicate", "Export", "Remove" }));
    EXPECT_EQ(Menu(SetEntry(parcels, 2)), (QStringList { "Show in map", "Duplicate", "Remove" }));
    EXPECT_EQ(Menu(view->FindItem(dummy)), QStringList { "Import GAL/GWT file" });
    EXPECT_EQ(Menu(SetEntry(dummy, 0)), (QStringList { "Duplicate", "Export", "Remove" }));
    EXPECT_EQ(Menu(view->FindItem(grid)), QStringList { "Define new spatial weight set" });
    EXPECT_EQ(Menu(SetEntry(grid, 0)), (QStringList { "Show in map", "Edit", "Duplicate", "Remove" }));

    // Duplicate brings a copy; Delete removes a selected set without asking; arrows do nothing
    // while a geography is selected.
    Trigger(SetEntry(parcels, 1), "Duplicate");
    EXPECT_EQ(view->FindItem(parcels)->childCount(), 4);
    // Row 3 is the copy just made, as copies are added at the end. Deleting it must leave the
    // three earlier sets in their order.
    view->setCurrentItem(SetEntry(parcels, 3));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(Children(view->FindItem(parcels)), (QStringList { "Queen neighbors", "hand", "empty" }));
    view->setCurrentItem(view->FindItem(parcels));
    // A plain QTreeWidget would move from the geography down to the next visible entry, so an
    // unchanged current item shows that the view handles the key itself.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentItem(), view->FindItem(parcels));
}

TEST_F(WeightsView, TheTreeComesBackWithTheProject)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    MGeoVectorData* wells = Add(ProgramGeographies::Points, QStringLiteral("wells"));
    AddHandSet(parcels, QStringLiteral("one"));
    AddHandSet(parcels, QStringLiteral("two"));
    // The two entries get opposite states, so that no single default could stand in for a state
    // that was really saved and restored.
    view->FindItem(parcels)->setExpanded(false);
    view->FindItem(wells)->setExpanded(true);

    // Written as the record lays it out: two geographies, the first with its two sets.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        view->WriteItems(out);
    }
    QDataStream in(bytes);
    qint32 count = 0;
    in >> count;
    EXPECT_EQ(count, 2);
    QTreeWidgetItem item;
    // QTreeWidgetItem::read takes the item's own data off the stream; the fields that the view
    // adds come straight after it. They must be read in the written order and widths, one qint8
    // and then four qint32, or all later values shift.
    item.read(in);
    qint8 expanded = 1;
    // Each start value differs from the one expected below, so a field that is never filled in
    // cannot pass by chance.
    qint32 kind = -1, geographyId = -1, setId = 0, children = -1;
    in >> expanded >> kind >> geographyId >> setId >> children;
    EXPECT_EQ(item.text(0), QStringLiteral("parcels"));
    // A geography is written as kind 0 with set id -1. The 2 at the end counts its direct
    // children, the entries "one" and "two", which follow it in the stream.
    EXPECT_EQ(std::make_tuple(int(expanded), kind, geographyId, setId, children),
              std::make_tuple(0, 0, parcels->GetId(), -1, 2));

    // The id is noted before the close because reopening the project creates the geography anew.
    // From there on the test works with the object looked up under this id and leaves the old
    // pointer alone.
    const int parcelsId = parcels->GetId();
    chosen = folder.filePath(QStringLiteral("weights.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(chosen));
    controller->MarkProjectClean();
    ASSERT_TRUE(controller->commandClose());
    ASSERT_TRUE(controller->OpenProjectFile(chosen));
    EXPECT_EQ(TopLevel(), (QStringList { "parcels", "wells" }));
    MGeoData* reread = controller->GetGeography(parcelsId);
    // The order shows that the saved tree was read. An entry rebuilt from the geography would list
    // its sets from the last id to the first, as "two", "one".
    EXPECT_EQ(Children(view->FindItem(reread)), (QStringList { "one", "two" }));
    EXPECT_FALSE(view->FindItem(reread)->isExpanded());
    EXPECT_EQ(SetEntry(reread, 1)->setId, reread->GetSpatialWeightsIds().at(1));
    // The restored tree listens again.
    AddHandSet(reread, QStringLiteral("three"));
    EXPECT_EQ(Children(view->FindItem(reread)), (QStringList { "one", "two", "three" }));
}

// An entry in the layout of files before 120000: text, icon, expanded, kind, geography id, [a
// byte before 107000], children.
QByteArray OldEntry(const QString& text, qint8 kind, qint32 geographyId, bool extraByte, qint32 children)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << text << QPixmap() << qint8(1) << qint32(kind) << geographyId;
    // The byte sits just before the child count. A reader that expects it where it is absent, or
    // misses it where it is present, takes the count from one byte off and misreads everything
    // after it.
    if (extraByte)
        out << qint8(7);
    out << children;
    return bytes;
}

TEST_F(WeightsView, OlderRecordsFindSetsByNameAndDamagedOnesAreRefused)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    const int first = AddHandSet(parcels, QStringLiteral("same"));
    AddHandSet(parcels, QStringLiteral("same"));
    const int other = AddHandSet(parcels, QStringLiteral("other"));
    // Both versions are below 120000, so their entries carry no set id and sets have to be found
    // by name. They lie on either side of 107000: 106000 has the extra byte, 110000 has not.
    for (const int version : { 106000, 110000 }) {
        const bool extra = version < 107000;
        QByteArray record;
        QDataStream out(&record, QIODevice::WriteOnly);
        out << qint32(1);
        // Entries are appended straight to the array, parent first and then its children, as the
        // child count of 2 announces. The stream must not be written to after this: it still
        // stands behind the 4-byte count and would overwrite the first entry.
        record += OldEntry(QStringLiteral("parcels"), 0, parcels->GetId(), extra, 2);
        record += OldEntry(QStringLiteral("same"), 1, parcels->GetId(), extra, 0);
        record += OldEntry(QStringLiteral("other"), 1, parcels->GetId(), extra, 0);
        view->clear();
        // The version is a global that the reader consults. It is put back right after the read
        // and before the assertion, because a failing ASSERT leaves the function at once and would
        // hand the old version on to later tests.
        const int previous = loadingVersionNumber;
        loadingVersionNumber = version;
        QDataStream in(record);
        const bool read = view->ReadItems(in);
        loadingVersionNumber = previous;
        ASSERT_TRUE(read) << version;
        // Reaching the end exactly shows that each field was taken with its proper width; a wrong
        // layout could still give plausible names but would leave bytes over or run short.
        EXPECT_TRUE(in.atEnd()) << version;
        ASSERT_EQ(view->topLevelItemCount(), 1);
        EXPECT_EQ(SetEntry(parcels, 0)->setId, first) << "two sets of one name resolve to the first";
        EXPECT_EQ(SetEntry(parcels, 1)->setId, other);
    }

    // Entries naming a geography or a set the project lacks are left out; the rest are read.
    {
        QByteArray record;
        QDataStream out(&record, QIODevice::WriteOnly);
        // Two top-level entries: "gone" with one child and "parcels" with two. The child "x" has
        // to be read although its parent is dropped; otherwise it would be taken for the second
        // top-level entry and "parcels" would never be reached.
        out << qint32(2);
        record += OldEntry(QStringLiteral("gone"), 0, 999, false, 1);
        record += OldEntry(QStringLiteral("x"), 1, 999, false, 0);
        record += OldEntry(QStringLiteral("parcels"), 0, parcels->GetId(), false, 2);
        record += OldEntry(QStringLiteral("no such set"), 1, parcels->GetId(), false, 0);
        record += OldEntry(QStringLiteral("other"), 1, parcels->GetId(), false, 0);
        const int previous = loadingVersionNumber;
        loadingVersionNumber = 110000;
        QDataStream in(record);
        const bool read = view->ReadItems(in);
        loadingVersionNumber = previous;
        ASSERT_TRUE(read);
        EXPECT_EQ(TopLevel(), QStringList { "parcels" }) << "the tree was emptied first, the stale entry left out";
        EXPECT_EQ(Children(view->FindItem(parcels)), QStringList { "other" });
    }

    // Every cut of a current record and counts with nothing behind them are refused, not obeyed.
    view->clear();
    view->NewGeographyCreatedSlot(parcels);
    QByteArray good;
    {
        QDataStream out(&good, QIODevice::WriteOnly);
        view->WriteItems(out);
    }
    // Each length from 0 to one byte short of the whole is tried, so the data ends once inside
    // every field, beginning with a record that lacks even its count. ReadItems must report
    // failure for all of them.
    for (int cut = 0; cut < good.size(); ++cut) {
        view->clear();
        QDataStream in(good.left(cut));
        EXPECT_FALSE(view->ReadItems(in)) << cut;
    }
    QByteArray huge;
    {
        QDataStream out(&huge, QIODevice::WriteOnly);
        // Eight bytes in all: the largest qint32 as the number of entries, then a quint32 with
        // every bit set. A reader that trusted such numbers would reserve memory or loop for them;
        // this one has to stop when the data runs out.
        out << qint32(0x7FFFFFFF) << quint32(0xFFFFFFFF);
    }
    QDataStream in(huge);
    EXPECT_FALSE(view->ReadItems(in));
}

TEST_F(WeightsView, GalAndGwtFilesAreWrittenAsWorkedOutByHand)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    AdjacencySet* set = parcels->GetSpatialWeightSet(AddHandSet(parcels, QStringLiteral("hand")));
    const QString gal = folder.filePath(QStringLiteral("hand.gal"));
    const QString gwt = folder.filePath(QStringLiteral("hand.gwt"));
    // The arguments are the set, its geography, the time and the id dataset. With -1 for the
    // dataset, objects are named by their number from 1 and the first line is only the object
    // count. One writer serves both files, so a Write must leave nothing behind that alters the
    // next.
    WeightsFileWriter writer(*set, *parcels, 0, -1);
    ASSERT_EQ(writer.Write(gal, WeightsFileWriter::Gal), WeightsFileWriter::Written);
    ASSERT_EQ(writer.Write(gwt, WeightsFileWriter::Gwt), WeightsFileWriter::Written);
    const QString galText = Read(gal);
    // After the count, GAL gives two lines per object: "1 2" says that object 1 has two
    // neighbours, and the next line names them. Object 3 has none, so "3 0" is followed by an
    // empty line. The neighbours of object 1 may come in either order.
    EXPECT_TRUE(galText == QStringLiteral("3\n1 2\n2 3\n2 1\n1\n3 0\n\n")
                || galText == QStringLiteral("3\n1 2\n3 2\n2 1\n1\n3 0\n\n"))
        << qPrintable(galText);
    // GWT has one line per pair: object, neighbour, weight. An object without neighbours gets no
    // line, so object 3 is present only in the count.
    EXPECT_EQ(Read(gwt), QStringLiteral("3\n1 2 0.5\n1 3 0.5\n2 1 1\n"));

    // Our own readers take the files back: neighbours, and GWT's weights.
    SpatialWeightsImport::Warning warning;
    ASSERT_TRUE(SpatialWeightsImport::Import(*parcels, gwt, QStringLiteral("back"), always, -1, warning))
        << qPrintable(warning.text);
    AdjacencySet* back = nullptr;
    // Import reports success but not the id of the new set, so it is looked up by its name. That
    // works because no other set of the geography is called "back".
    for (int id : parcels->GetSpatialWeightsIds())
        if (parcels->GetSpatialWeightSet(id)->GetName() == QLatin1String("back"))
            back = parcels->GetSpatialWeightSet(id);
    ASSERT_NE(back, nullptr);
    QVector<neighborDatum> row;
    ASSERT_TRUE(back->GetSpatialWeights(0, 0, row, VELT_MissingData(), false));
    ASSERT_EQ(row.size(), 2);
    // The sum is compared, not each weight, so the order of the two neighbours does not matter:
    // 0.5 + 0.5 gives 1.
    EXPECT_FLOAT_EQ(row[0].weight + row[1].weight, 1.0f);

    // Weights keep six significant digits, as printf's %g; numeric ids are written so that they
    // read back equal.
    EXPECT_EQ(WeightsFileWriter::Weight(1.0 / 3.0), QStringLiteral("0.333333"));
    EXPECT_EQ(WeightsFileWriter::Weight(1234567.5), QStringLiteral("1.23457e+06"));
    // Ids need more care than weights. With six digits 1234567 would become 1.23457e+06 and no
    // longer name its object, and 9007199254740992 (2 to the power 53) needs all sixteen. On the
    // other side 0.1 must stay "0.1" and not grow the digits of its binary value.
    const struct
    {
        double id;
        const char* text;
    } ids[] = { { 12, "12" },
                { 12.5, "12.5" },
                { 1234567, "1234567" },
                { -40, "-40" },
                { 9007199254740992.0, "9007199254740992" },
                { 0.1, "0.1" },
                { 1e300, "1e+300" } };
    for (const auto& id : ids)
        EXPECT_EQ(WeightsFileWriter::NumericId(id.id), QLatin1String(id.text)) << id.text;
}

TEST_F(WeightsView, IdDatasetsNameTheObjectsAndTheHeaderNamesTheGeography)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("old parcels"));
    AdjacencySet* set = parcels->GetSpatialWeightSet(AddHandSet(parcels, QStringLiteral("hand")));
    MVectorDataSource* source = parcels->GetVectorDataSource();
    const int names = source->NewVectorDataset(QStringLiteral("parcel name"), DataTypeCode::Text,
                                               MVectorDataset::TimeSeries, 1, QString());
    const int numbers = source->NewVectorDataset(QStringLiteral("code"), DataTypeCode::Decimal,
                                                 MVectorDataset::TimeSeries, 1, QString());
    const QStringList texts { "A", "B", "C" };
    const QVector<double> codes { 12, 12.5, 1234567 };
    // Every object gets a value in both datasets, under a stamp that covers time 0, the time the
    // writers below are given.
    for (int i = 0; i < 3; ++i) {
        source->AddTimeSeriesValues(names, 0, unsigned(i), QVector<QPair<TimeStamp, QString>> { { always, texts[i] } },
                                    true, true);
        source->AddTimeSeriesValues(numbers, 0, unsigned(i), QVector<QPair<TimeStamp, double>> { { always, codes[i] } },
                                    true, true);
    }
    const QString path = folder.filePath(QStringLiteral("ids.gwt"));
    ASSERT_EQ(WeightsFileWriter(*set, *parcels, 0, names).Write(path, WeightsFileWriter::Gwt),
              WeightsFileWriter::Written);
    // With an id dataset the first line changes to 0, the object count, the geography's name and
    // the dataset's name. Blanks in these two names are kept as they are; only blanks in ids are
    // refused.
    EXPECT_EQ(Read(path), QStringLiteral("0 3 old parcels parcel name\nA B 0.5\nA C 0.5\nB A 1\n"));
    ASSERT_EQ(WeightsFileWriter(*set, *parcels, 0, numbers).Write(path, WeightsFileWriter::Gal),
              WeightsFileWriter::Written);
    const QStringList lines = Read(path).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("0 3 old parcels code"));
    EXPECT_EQ(lines.value(1), QStringLiteral("12 2"));
    EXPECT_EQ(lines.value(3), QStringLiteral("12.5 1"));
    EXPECT_EQ(lines.value(5), QStringLiteral("1234567 0"));

    // Both files name the objects so that the readers find them again by the same ids.
    const QString galPath = folder.filePath(QStringLiteral("ids.gal"));
    // Both passes write to the same path, so the second Write also has to replace an existing file
    // completely.
    for (int ids : { names, numbers }) {
        ASSERT_EQ(WeightsFileWriter(*set, *parcels, 0, ids).Write(galPath, WeightsFileWriter::Gal),
                  WeightsFileWriter::Written);
        SpatialWeightsImport::Warning warning;
        // The dataset's id makes the name differ between the passes; with one shared name the
        // lookup below could return the set of the other pass.
        const QString name = QStringLiteral("back %1").arg(ids);
        ASSERT_TRUE(SpatialWeightsImport::Import(*parcels, galPath, name, always, ids, warning))
            << qPrintable(warning.text);
        const AdjacencySet* back = nullptr;
        for (int id : parcels->GetSpatialWeightsIds())
            if (parcels->GetSpatialWeightSet(id)->GetName() == name)
                back = parcels->GetSpatialWeightSet(id);
        ASSERT_NE(back, nullptr);
        QVector<neighborDatum> row;
        ASSERT_TRUE(const_cast<AdjacencySet*>(back)->GetSpatialWeights(0, 0, row, VELT_MissingData(), false));
        QSet<int> neighbours;
        for (const neighborDatum& n : row)
            neighbours.insert(n.id);
        // Whatever the file called them, "B" and "C" or 12.5 and 1234567, the reader has to lead
        // back to the objects 1 and 2 counted from 0.
        EXPECT_EQ(neighbours, (QSet<int> { 1, 2 })) << ids;
    }

    // An id holding a blank would split its line: refused before any file is made.
    source->AddTimeSeriesValues(names, 0, 1u, QVector<QPair<TimeStamp, QString>> { { always, QStringLiteral("B 2") } },
                                true, true);
    const QString refused = folder.filePath(QStringLiteral("blank.gal"));
    // Kept in a variable, unlike the writers above, because the writer itself remembers the
    // offending id and is asked for it after Write has failed.
    WeightsFileWriter blank(*set, *parcels, 0, names);
    EXPECT_EQ(blank.Write(refused, WeightsFileWriter::Gal), WeightsFileWriter::BlankInId);
    EXPECT_EQ(blank.BlankId(), QStringLiteral("B 2"));
    EXPECT_FALSE(QFile::exists(refused));
}

TEST_F(WeightsView, ACancelledExportLeavesNoFile)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    AdjacencySet* set = parcels->GetSpatialWeightSet(AddHandSet(parcels, QStringLiteral("hand")));
    const QString path = folder.filePath(QStringLiteral("cancelled.gwt"));
    // Created before the export starts, as Write does not return until it is done or cancelled.
    // The number of presses is asserted before the result, so a run that offered no chance to
    // cancel is told apart from one that ignored the press.
    ProgressCanceller cancel;
    const WeightsFileWriter::Result result =
        WeightsFileWriter(*set, *parcels, 0, -1).Write(path, WeightsFileWriter::Gwt);
    cancel.Stop();
    ASSERT_GT(cancel.Presses(), 0) << "the export never let the user press Cancel";
    EXPECT_EQ(result, WeightsFileWriter::Cancelled);
    EXPECT_FALSE(QFile::exists(path));
}

// A 10 x 10 grid of unit squares, object k at column k % 10 and row k / 10.
MGeoVectorData* AddGrid(Controller& controller, const QString& path)
{
    VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    for (int k = 0; k < 100; ++k) {
        // The division is done in integers before the result becomes a double, which gives whole
        // rows: object 37 lies at x = 7, y = 3.
        const double x = k % 10, y = k / 10;
        builder.CreateChain(
            { new KRPolygon(QVector<QPointF> { { x, y }, { x + 1, y }, { x + 1, y + 1 }, { x, y + 1 } }) },
            { timeRange(0, 100, true, true) }, -1);
    }
    // Finish writes the geography to the path, and only then can the controller open it from
    // there. The order of the two calls must stay.
    EXPECT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
    return controller.GetVectorGeography(controller.AddNewVectorGeography(
        path, QStringLiteral("grid"), QStringLiteral("Built by a test"), DateOnly, -1, nullptr));
}

TEST_F(WeightsView, ARookSetOfAGridIsWrittenAsSpdepGivesIt)
{
    // Cell i (from 1): its neighbours with their row-standardised weights, from R's spdep.
    QMap<int, QMap<int, double>> expected;
    {
        QFile file(TestPaths::Data(QStringLiteral("weightsexport/rook10.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n')) {
            // A line holds a cell and then its neighbours as number:weight. "1 2:0.5 11:0.5", for
            // instance, is the corner cell, whose neighbours are the next cell and the one a row
            // further on. Lines with fewer than two fields, such as the empty one after the last
            // line end, are passed over.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 2)
                continue;
            for (int f = 1; f < fields.size(); ++f) {
                const QList<QByteArray> pair = fields[f].split(':');
                expected[fields[0].toInt()][pair[0].toInt()] = pair[1].toDouble();
            }
        }
    }
    // In a 10 x 10 grid each cell has two to four rook neighbours, so none is lost to the check
    // for short lines. Fewer than 100 entries mean that the reference file was not read whole.
    ASSERT_EQ(expected.size(), 100);
    MGeoVectorData* grid = AddGrid(*controller, folder.filePath(QStringLiteral("grid.geo")));
    ASSERT_NE(grid, nullptr);
    auto* rook = new AdjacencySet(QStringLiteral("rook"), grid, 1, false, StandardizedWeights, false);
    ASSERT_TRUE(grid->AddSpatialWeightSet(rook));
    // The set is given by a rule and not by rows, so its weights are computed here, for time 0,
    // the same time at which both files are written.
    ASSERT_TRUE(rook->PrecalculateSpatialWeights(0, false));
    const QString gal = folder.filePath(QStringLiteral("rook.gal"));
    const QString gwt = folder.filePath(QStringLiteral("rook.gwt"));
    ASSERT_EQ(WeightsFileWriter(*rook, *grid, 0, -1).Write(gal, WeightsFileWriter::Gal), WeightsFileWriter::Written);
    ASSERT_EQ(WeightsFileWriter(*rook, *grid, 0, -1).Write(gwt, WeightsFileWriter::Gwt), WeightsFileWriter::Written);

    QMap<int, QSet<int>> galNeighbours;
    const QStringList galLines = Read(gal).split(QLatin1Char('\n'));
    ASSERT_EQ(galLines.value(0), QStringLiteral("100"));
    for (int line = 1; line + 1 < galLines.size(); line += 2) {
        const QStringList head = galLines[line].split(QLatin1Char(' '));
        const QStringList neighbours = galLines[line + 1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(head.value(1).toInt(), neighbours.size()) << line;
        for (const QString& n : neighbours)
            galNeighbours[head.value(0).toInt()].insert(n.toInt());
    }
    QMap<int, QMap<int, double>> gwtWeights;
    const QStringList gwtLines = Read(gwt).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(gwtLines.value(0), QStringLiteral("100"));
    for (int line = 1; line < gwtLines.size(); ++line) {
        const QStringList fields = gwtLines[line].split(QLatin1Char(' '));
        gwtWeights[fields.value(0).toInt()][fields.value(1).toInt()] = fields.value(2).toDouble();
    }
    for (auto cell = expected.cbegin(); cell != expected.cend(); ++cell) {
        const QList<int> wanted = cell.value().keys();
        EXPECT_EQ(galNeighbours.value(cell.key()), QSet<int>(wanted.cbegin(), wanted.cend())) << cell.key();
        // The keys of a QMap are sorted, so the two lists can be compared directly. This is an
        // ASSERT because the loop below looks weights up by these keys. Its tolerance allows for
        // the rounding in the file: 1/3 is written as 0.333333, which is about 3.3e-7 off and
        // within 5e-7.
        ASSERT_EQ(gwtWeights.value(cell.key()).keys(), wanted) << cell.key();
        // Six significant digits are written.
        for (int n : wanted)
            EXPECT_NEAR(gwtWeights[cell.key()][n], cell.value()[n], 5e-7) << cell.key() << " " << n;
    }
}

TEST_F(WeightsView, ExportFromTheMenuAsksForTheFileAndWritesIt)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    AddHandSet(parcels, QStringLiteral("hand"));
    MSpatialWeightsItem* entry = SetEntry(parcels, 0);
    QStringList steps;
    chosen = folder.filePath(QStringLiteral("typed.GWT"));
    // This must exist before Export is triggered, since the dialog runs inside that call. A
    // message box is noted in steps and accepted, so an unexpected one shows up in the comparison
    // and does not leave the test hanging.
    ModalAnswerer answer([&](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            steps.append(box->text());
            box->accept();
            return;
        }
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("mFormatComboBox"));
        auto* ids = dialog->findChild<QCheckBox*>(QStringLiteral("useIdDatasetCheckBox"));
        auto* save = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        ASSERT_TRUE(format && ids && save);
        // No dataset names every object: checking the box leaves nothing to choose and no Save.
        QTest::mouseClick(ids, Qt::LeftButton, {}, QPoint(4, ids->height() / 2));
        steps.append(save->isEnabled() ? QStringLiteral("save enabled") : QStringLiteral("save disabled"));
        // The second click clears the box again, so the file is written with object numbers. Both
        // clicks aim 4 pixels from the left edge, where the check mark is drawn; the middle of a
        // wide check box may lie beyond the part that reacts.
        QTest::mouseClick(ids, Qt::LeftButton, {}, QPoint(4, ids->height() / 2));
        format->setFocus();
        // One step down goes from GAL to GWT, which is why the proposed name below ends in ".gwt".
        QTest::keyClick(format, Qt::Key_Down);
        // A cancelled file chooser keeps the dialog open.
        const QString wanted = chosen;
        // The path is kept in wanted while the chooser plays a cancel, and is put back before the
        // second click on Save. Without that the dialog would stay open and the Export call would
        // not return.
        chosen.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        steps.append(dialog->isVisible() ? QStringLiteral("still open") : QStringLiteral("closed"));
        chosen = wanted;
        QTest::mouseClick(save, Qt::LeftButton);
    });
    Trigger(entry, "Export");
    EXPECT_EQ(steps, (QStringList { "save disabled", "still open" }));
    // The first export of a run starts at "/" and the proposed name holds the geography and the
    // time (time 0 is the first day of the Gregorian calendar in Britain).
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first(), QStringLiteral("Choose a save location @ /parcels(14 Sep 1752).gwt"));
    // A name that ends in ".GWT" in any case is kept as typed.
    EXPECT_EQ(Read(chosen), QStringLiteral("3\n1 2 0.5\n1 3 0.5\n2 1 1\n"));
}

TEST_F(WeightsView, AClusterSetCannotBeWrittenAtATimeItDoesNotHold)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    auto* set = new AdjacencySet(QStringLiteral("clusters"), parcels, true, false);
    // Time 0 is 14 September 1752 and a day counts 86400, so this date is 172800.
    const qint64 day = MGeoData::ConvertFromDate(QDate(1752, 9, 16));
    // The stamp begins and ends at the same moment, so the set has weights on 16 September and on
    // no other day.
    ASSERT_TRUE(set->AddToSpatialWeights(0, { Neighbour(1, 1.0f) }, TimeStamp(day, day, true, true), false));
    ASSERT_TRUE(parcels->AddSpatialWeightSet(set));
    ExportGALDlg dialog(set, QStringLiteral("clusters"));
    auto* date = dialog.findChild<QDateEdit*>(QStringLiteral("mDateEdit"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), QDate(1752, 9, 16)) << "opens at the set's first stamp";
    // Four days past the only stamp. The refusal has to come before the file chooser opens, which
    // the empty asked list at the end confirms.
    date->setDate(QDate(1752, 9, 20));
    QStringList warnings;
    ModalAnswerer answer([&](QWidget* box) {
        warnings.append(box->windowTitle() + QStringLiteral(": ") + static_cast<QMessageBox*>(box)->text());
        box->close();
    });
    // Shown with show() and not exec(), so the test goes on and can click by itself. Only the
    // warning box is modal and needs the answerer.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    EXPECT_EQ(warnings, QStringList { "Cluster set: The cluster set couldn't be created at the specified time" });
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace

namespace {

// A geography of three unit squares counted in plain numbers from -5 to 100.
MGeoVectorData* AddNumberedSquares(Controller& controller, const QString& path)
{
    VELTBuilder builder(RectInT(Rect2D { 0, 3, 0, 1 }, timeRange(-5, 100, true, true)), nullptr, nullptr);
    // The additions of 0.0 and 1.0 turn k into a double; an int variable in the braces of a
    // QPointF would be a narrowing conversion, which does not compile.
    for (int k = 0; k < 3; ++k)
        builder.CreateChain(
            { new KRPolygon(QVector<QPointF> { { k + 0.0, 0 }, { k + 1.0, 0 }, { k + 1.0, 1 }, { k + 0.0, 1 } }) },
            { timeRange(-5, 100, true, true) }, -1);
    EXPECT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
    return controller.GetVectorGeography(controller.AddNewVectorGeography(
        path, QStringLiteral("squares"), QStringLiteral("Built by a test"), PlainNumber, -1, nullptr));
}

} // namespace

TEST_F(WeightsView, ASetWithoutWeightsOpensAtTheGeographysStartAndANegativeNumberShowsAsZero)
{
    MGeoVectorData* squares = AddNumberedSquares(*controller, folder.filePath(QStringLiteral("squares.veg")));
    ASSERT_NE(squares, nullptr);
    // The test means something only if the negative start survived the building and loading of the
    // geography, so that is settled first.
    ASSERT_EQ(squares->GetTimeBounds().startTime, -5);
    // With no weights there is no first stamp to open at, so the dialog turns to the start of the
    // geography, -5. The spin box begins at 0 and moves the value to its nearest limit, and the
    // dialog then holds 0 as its time, not -5.
    auto* set = new AdjacencySet(QStringLiteral("empty"), squares, false, false);
    ASSERT_TRUE(squares->AddSpatialWeightSet(set));
    ExportGALDlg dialog(set, QStringLiteral("empty"));
    EXPECT_EQ(dialog.findChild<QStackedWidget*>(QStringLiteral("mWidgetStack"))->currentIndex(), 3);
    auto* number = dialog.findChild<QSpinBox*>(QStringLiteral("mUnitlessSpinBox"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->value(), 0) << "-5 is below the box's range";
    EXPECT_EQ(number->minimum(), 0);
    EXPECT_EQ(number->maximum(), 2147483647);
    EXPECT_EQ(dialog.mTime, 0) << "the time is read back from the box";
}

// The id list follows the time typed; a dataset that names two objects alike is used only after
// the user says so, and Cancel keeps the dialog open without asking for a file; the typed name
// gets the format's ending unless it has it in some case.
TEST_F(WeightsView, TheIdListFollowsTheTimeAndTheFileNameGetsTheFormatsEnding)
{
    MGeoVectorData* parcels = Add(ProgramGeographies::Polygons, QStringLiteral("parcels"));
    const qint64 day = 86400;
    auto* set = new AdjacencySet(QStringLiteral("hand"), parcels, false, false);
    // The set is valid for all the dates chosen below, so whatever changes in the dialog comes
    // from the datasets and not from the set.
    const TimeStamp threeDays(0, 3 * day, true, true);
    ASSERT_TRUE(set->AddToSpatialWeights(0, { Neighbour(1, 1.0f) }, threeDays, false));
    ASSERT_TRUE(set->AddToSpatialWeights(1, { Neighbour(0, 1.0f) }, threeDays, false));
    ASSERT_TRUE(parcels->AddSpatialWeightSet(set));
    MVectorDataSource* source = parcels->GetVectorDataSource();
    // Values for every object only on the second day; two objects share a name, the codes differ.
    const int names = source->NewVectorDataset(QStringLiteral("parcel name"), DataTypeCode::Text,
                                               MVectorDataset::TimeSeries, 1, QString());
    const QStringList texts { "A", "A", "B" };
    for (int i = 0; i < 3; ++i)
        source->AddTimeSeriesValues(
            names, 0, unsigned(i),
            QVector<QPair<TimeStamp, QString>> { { TimeStamp(day, 2 * day, true, false), texts[i] } }, true, true);

    const int codes = source->NewVectorDataset(QStringLiteral("parcel code"), DataTypeCode::Text,
                                               MVectorDataset::TimeSeries, 1, QString());
    // The codes become "0", "1" and "2", all different, so this dataset can be an id. The names
    // "A", "A", "B" cannot, yet they too are offered in the list, because a value for every object
    // is enough for that.
    for (int i = 0; i < 3; ++i)
        source->AddTimeSeriesValues(
            codes, 0, unsigned(i),
            QVector<QPair<TimeStamp, QString>> { { TimeStamp(day, 2 * day, true, false), QString::number(i) } }, true,
            true);
    EXPECT_TRUE(source->CanBeId(codes));
    EXPECT_FALSE(source->CanBeId(names));
    ExportGALDlg dialog(set, QStringLiteral("hand"));
    // Replaces the "/" at which the first export of a run would otherwise start, so the proposed
    // path can be predicted.
    dialog.mStartFolder = folder.path();
    auto* date = dialog.findChild<QDateEdit*>(QStringLiteral("mDateEdit"));
    auto* ids = dialog.findChild<QCheckBox*>(QStringLiteral("useIdDatasetCheckBox"));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("idDatasetComboBox"));
    auto* save = dialog.findChild<QPushButton*>(QStringLiteral("OKButton"));
    auto* format = dialog.findChild<QComboBox*>(QStringLiteral("mFormatComboBox"));
    ASSERT_TRUE(date && ids && list && save && format);
    dialog.show();
    EXPECT_EQ(date->date(), QDate(1752, 9, 14));
    QTest::mouseClick(ids, Qt::LeftButton, {}, QPoint(4, ids->height() / 2));
    EXPECT_EQ(list->count(), 0) << "no dataset names every object on the first day";
    EXPECT_FALSE(save->isEnabled());
    // The check box stays checked while the date moves to the second day, the only one with
    // values, so the list has to be filled again by the change of date alone.
    date->setDate(QDate(1752, 9, 15));
    ASSERT_EQ(list->count(), 2);
    // The dataset created first is preselected. It is the one with the repeated "A", so the next
    // click on Save leads to the question about unique ids.
    EXPECT_EQ(list->currentText(), QStringLiteral("parcel name"));
    EXPECT_TRUE(save->isEnabled());

    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // The lambda captures answer by reference, so the later change to Ok takes effect without a
    // new answerer. The button clicked must be one that the box offers, as button() returns null
    // for others.
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
        box->button(answer)->click();
    });
    chosen = folder.filePath(QStringLiteral("named.gal"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(boxes,
              QStringList { "Id dataset: The chosen id dataset does not identify the objects uniquely. Continue?" });
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(asked.isEmpty()) << "no file is asked for after Cancel";

    struct Case
    {
        const char* format;
        const char* typed;
        const char* kept;
    };
    // The ending is compared without regard to case and is added, never exchanged: "named.gal"
    // saved as GWT keeps its own ending and becomes "named.gal.gwt", while "NAMED.GwT" already has
    // the right one and stays as typed.
    const Case cases[] = {
        { "GWT", "named.gal", "named.gal.gwt" },
        { "GWT", "NAMED.GwT", "NAMED.GwT" },
        { "GAL", "named", "named.gal" },
        { "GAL", "named.GAL", "named.GAL" },
    };
    answer = QMessageBox::Ok;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A successful save closes the dialog, so each case needs a new one, with folder, date and
        // format set again.
        ExportGALDlg again(set, QStringLiteral("hand"));
        again.mStartFolder = folder.path();
        again.findChild<QDateEdit*>(QStringLiteral("mDateEdit"))->setDate(QDate(1752, 9, 15));
        again.findChild<QComboBox*>(QStringLiteral("mFormatComboBox"))->setCurrentText(QString::fromLatin1(c.format));
        again.show();
        chosen = folder.filePath(QString::fromLatin1(c.typed));
        asked.clear();
        QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        EXPECT_FALSE(again.isVisible());
        EXPECT_EQ(again.mFileName, folder.filePath(QString::fromLatin1(c.kept)));
        // The id box is not checked in these dialogs, so no dataset is used, although two of them
        // have a value for every object on this day.
        EXPECT_EQ(again.mIdDataset, -1);
        const QString ending = QString::fromLatin1(c.format).toLower();
        // Exactly one request for a file is expected, since asked was cleared just before the
        // click. The proposed name carries the chosen date and the format in lower case, whatever
        // ending is typed afterwards.
        EXPECT_EQ(asked, QStringList { QStringLiteral("Choose a save location @ ") + folder.path()
                                       + QStringLiteral("/parcels(15 Sep 1752).") + ending });
    }
}
