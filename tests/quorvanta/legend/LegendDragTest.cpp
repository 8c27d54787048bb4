// Drag and drop on the legend, driven by presses and moves on the rows and answered with the drag
// events a drop target receives: layer moves in the legend and in the canvas's order, scheme rows
// and entries among their siblings only, datasets and geographies of the project tree becoming
// layers at the drop position, layers copied from another map (refused with a warning when the
// time formats do not fit), and foreign or forged payloads changing nothing.

#include "LegendFixture.h"

#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "QtWaitsFailTests.h"

namespace {

// Registered during static initialisation, so it is in place before the tests run; googletest
// takes ownership of the object, and the constant exists only to make the call happen at namespace
// scope.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Builds drag data with a single format. The caller owns the returned object; the tests below hold
// it in a unique_ptr or delete it themselves.
QMimeData* Data(const char* format, const QByteArray& payload)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), payload);
    return data;
}

} // namespace

// Each test calls FourLayers first, because Row, Order and the layers list all refer to the window
// it builds.
class LegendDrag : public LegendFixture
{
protected:
    // Layers A, B, C and D of the squares, rows 0 to 3, in a fresh window.
    void FourLayers()
    {
        // A test may call this once per case, so from the second call on an old window exists, and
        // its canvas layers are shut down before the window is replaced.
        if (window)
            window->canvas->ShutDownLayers();
        window = std::make_unique<LegendMapWindow>();
        // The size of this list is also the next insert position: emptied here, it gives 0 for A
        // up to 3 for D. Left filled, it would start the next round at 4 and keep pointers to the
        // old window's layers.
        layers.clear();
        for (const char* name : { "A", "B", "C", "D" })
            layers << Layer(squares, MLayer::Polygons, QString::fromLatin1(name), layers.size());
        Show(Pane());
    }

    // Finds the first top-level row with this text, wherever earlier moves have put it. An unknown
    // name gives null, which Drag and Deliver take as empty space, so a misspelt name changes the
    // meaning of a case.
    QTreeWidgetItem* Row(const char* name) const
    {
        for (int i = 0; i < Pane()->topLevelItemCount(); ++i)
            if (Pane()->topLevelItem(i)->text(0) == QString::fromLatin1(name))
                return Pane()->topLevelItem(i);
        return nullptr;
    }

    QStringList Order() const { return TopTexts(Pane()); }

    // In the order of creation, which moves do not change: the first is A even after its row has
    // gone elsewhere.
    QList<MMapLayer*> layers;
};

TEST_F(LegendDrag, LayerRowsMoveInTheLegendAndInTheCanvas)
{
    const struct
    {
        const char* dragged;
        const char* onto;
        // The dragged row ends at the index the target had before the drag. A onto C: C had index
        // 2, so A lands at 2, below C, which slid up to 1. D onto B: B had index 1, so D lands at
        // 1, above B.
        QStringList order;
    } cases[] = {
        { "A", "C", { "B", "C", "A", "D" } },
        { "D", "B", { "A", "D", "B", "C" } },
        { "A", "D", { "B", "C", "D", "A" } },
    };
    for (const auto& c : cases) {
        // A fresh window for each case, since every expected order starts from A, B, C, D.
        FourLayers();
        ASSERT_EQ(Order(), QStringList({ "A", "B", "C", "D" }));
        const DragOutcome outcome = Drag(Pane(), Row(c.dragged), Pane(), Row(c.onto));
        EXPECT_TRUE(outcome.started);
        EXPECT_EQ(outcome.formats, QStringList({ "application/Glimmerax-legendlayer" }));
        EXPECT_TRUE(outcome.enterAccepted && outcome.moveAccepted && outcome.dropAccepted) << c.dragged;
        EXPECT_EQ(Order(), c.order) << c.dragged << " onto " << c.onto;
        // The legend rows and the canvas layers are separate lists; a move that reached only the
        // tree would pass the check before this one.
        EXPECT_EQ(LayerNames(window->canvas), c.order) << c.dragged << " onto " << c.onto;
    }
}

// Qt keeps the expansion in the view rather than in the item, so a row taken out and put back
// loses it unless the move restores it.
TEST_F(LegendDrag, AMovedRowKeepsTheExpansionOfEveryRowBelowIt)
{
    FourLayers();
    QTreeWidgetItem* a = Row("A");
    // Two of the scheme rows are collapsed and "Border color/style" stays open, so neither
    // expanding nor collapsing everything after the move would pass.
    Child(a, QStringLiteral("Fill color/pattern"))->setExpanded(false);
    Child(a, QStringLiteral("Border width"))->setExpanded(false);
    // B is not dragged, but its index changes from 1 to 0 when A leaves.
    Row("B")->setExpanded(false);
    Drag(Pane(), a, Pane(), Row("C"));
    ASSERT_EQ(Order(), QStringList({ "B", "C", "A", "D" }));
    // The pointer from before the drag is still used, so the move has to put the same item back
    // and not a new one.
    EXPECT_TRUE(a->isExpanded());
    EXPECT_FALSE(Child(a, QStringLiteral("Fill color/pattern"))->isExpanded());
    EXPECT_TRUE(Child(a, QStringLiteral("Border color/style"))->isExpanded());
    EXPECT_FALSE(Child(a, QStringLiteral("Border width"))->isExpanded());
    EXPECT_FALSE(Row("B")->isExpanded());
}

TEST_F(LegendDrag, DropsThatDoNotFitChangeNothing)
{
    FourLayers();
    QTreeWidgetItem* a = Row("A");
    QTreeWidgetItem* aWidth = Child(a, QStringLiteral("Border width"));
    // The top-level order would not show a scheme row that moved within A, so its child rows are
    // compared as well.
    const QStringList schemes = Texts(a);
    const struct
    {
        const char* what;
        // Item pointers collected once can serve all the cases, because none of the drops may
        // alter the tree.
        QTreeWidgetItem* dragged;
        QTreeWidgetItem* onto;
    } cases[] = {
        { "a layer onto itself", a, a },
        { "a layer onto its own scheme row", a, Child(a, QStringLiteral("Fill color/pattern")) },
        { "a layer onto empty space", a, nullptr },
        { "a scheme row onto another layer's scheme row", aWidth,
          Child(Row("B"), QStringLiteral("Fill color/pattern")) },
        { "a scheme row onto a layer row", aWidth, Row("B") },
        { "an entry onto another layer's entry", Child(a, QStringLiteral("Fill color/pattern"))->child(0),
          Child(Row("B"), QStringLiteral("Fill color/pattern"))->child(0) },
    };
    for (const auto& c : cases) {
        const DragOutcome outcome = Drag(Pane(), c.dragged, Pane(), c.onto);
        // The drag itself does begin; it is the drop that has to be refused.
        EXPECT_TRUE(outcome.started) << c.what;
        EXPECT_FALSE(outcome.dropAccepted) << c.what;
        EXPECT_EQ(Order(), QStringList({ "A", "B", "C", "D" })) << c.what;
        EXPECT_EQ(LayerNames(window->canvas), QStringList({ "A", "B", "C", "D" })) << c.what;
        EXPECT_EQ(Texts(a), schemes) << c.what;
    }
}

TEST_F(LegendDrag, SchemeRowsAndEntriesMoveAmongTheirSiblings)
{
    FourLayers();
    QTreeWidgetItem* a = Row("A");
    // Same rule as for layers: "Border width" goes from index 2 to index 0 and the other two shift
    // down.
    const DragOutcome outcome =
        Drag(Pane(), Child(a, QStringLiteral("Border width")), Pane(), Child(a, QStringLiteral("Fill color/pattern")));
    EXPECT_EQ(outcome.formats, QStringList({ "application/Glimmerax-legendscheme" }));
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(Texts(a), QStringList({ "Border width", "Fill color/pattern", "Border color/style" }));

    // Three categories listed from the last; the first entry dropped on the last takes its place.
    layers.first()->SetFillColorScheme(SquareFills());
    // Looked up again after the scheme change, so that no row pointer from before it is relied on.
    a = Row("A");
    QTreeWidgetItem* kinds = Child(a, QStringLiteral("Fill color/pattern"))->child(0);
    // Stops the test here if entries are missing, as the next line takes children 0 to 2.
    ASSERT_EQ(kinds->childCount(), 3);
    QTreeWidgetItem* entries[] = { kinds->child(0), kinds->child(1), kinds->child(2) };
    const DragOutcome moved = Drag(Pane(), entries[0], Pane(), entries[2]);
    EXPECT_EQ(moved.formats, QStringList({ "application/Glimmerax-legenditem" }));
    EXPECT_TRUE(moved.dropAccepted);
    // Items are compared by address, which shows that the entries themselves moved. The first goes
    // from 0 to 2 and the others move up by one.
    EXPECT_EQ(kinds->child(0), entries[1]);
    EXPECT_EQ(kinds->child(1), entries[2]);
    EXPECT_EQ(kinds->child(2), entries[0]);
}

TEST_F(LegendDrag, ForeignAndForgedLegendPayloadsChangeNothing)
{
    FourLayers();
    QTreeWidgetItem* a = Row("A");
    QTreeWidgetItem* c = Row("C");
    // What the old format carried: the row's address, here from a drag that is not this process's.
    QTreeWidgetItem* address = a;
    // The address is that of a living row of this very legend, so the refusal cannot come from the
    // pointer being stale.
    const QByteArray pointer(reinterpret_cast<const char*>(&address), sizeof address);
    QByteArray issued;
    const struct
    {
        const char* what;
        // Receives the data of the running drag and returns what the drop target is given in its
        // place.
        std::function<const QMimeData*(const QMimeData*)> hook;
    } cases[] = {
        { "a layer row's address from elsewhere",
          [&](const QMimeData*) { return Data("application/Glimmerax-legendlayer", pointer); } },
        { "the drag's own token in other data",
          [&](const QMimeData* data) {
              // The bytes are the genuine ones of the current drag, only carried by another
              // object: matching bytes alone must not be enough.
              issued = data->data(QStringLiteral("application/Glimmerax-legendlayer"));
              return Data("application/Glimmerax-legendlayer", issued);
          } },
        { "an empty scheme payload", [&](const QMimeData*) { return Data("application/Glimmerax-legendscheme", {}); } },
        { "an entry payload of garbage",
          [&](const QMimeData*) { return Data("application/Glimmerax-legenditem", QByteArray(3, '\x7f')); } },
    };
    for (const auto& test : cases) {
        // Owns the substitute beyond the hook, so that it stays alive while the drag events are
        // delivered.
        std::unique_ptr<const QMimeData> replaced;
        const DragOutcome outcome = Drag(Pane(), a, Pane(), c, [&](const QMimeData* data) {
            replaced.reset(test.hook(data));
            return replaced.get();
        });
        EXPECT_TRUE(outcome.started) << test.what;
        EXPECT_FALSE(outcome.enterAccepted) << test.what;
        EXPECT_FALSE(outcome.moveAccepted) << test.what;
        EXPECT_FALSE(outcome.dropAccepted) << test.what;
        EXPECT_EQ(Order(), QStringList({ "A", "B", "C", "D" })) << test.what;
    }
    // Proves that the token case really copied something and did not just repeat an empty payload.
    EXPECT_FALSE(issued.isEmpty());
    EXPECT_NE(issued, pointer);

    // Once its drag is over, the data of a drag names nothing either.
    QMimeData* kept = nullptr;
    // The hook copies the token but hands the original data on, so this drag succeeds and moves A
    // below C.
    Drag(Pane(), a, Pane(), c, [&](const QMimeData* data) {
        kept =
            Data("application/Glimmerax-legendlayer", data->data(QStringLiteral("application/Glimmerax-legendlayer")));
        return data;
    });
    ASSERT_EQ(Order(), QStringList({ "B", "C", "A", "D" }));
    DragOutcome late;
    // If the token still named A, dropping it on D would give B, C, D, A.
    Deliver(Pane(), Row("D"), kept, late);
    delete kept;
    EXPECT_FALSE(late.dropAccepted);
    EXPECT_EQ(Order(), QStringList({ "B", "C", "A", "D" }));
}

TEST_F(LegendDrag, ProjectTreeDatasetsAndGeographiesBecomeLayersAtTheDropPosition)
{
    FourLayers();
    const DataId rate = Values(squares, QStringLiteral("rate"), { 1, 2, 3 });
    const struct
    {
        const char* what;
        const char* format;
        // A dataset payload is a count followed by the dataset ids; a geography payload is a
        // single id.
        QByteArray payload;
        const char* onto;
        bool taken;
        // The cases share one window, so positions build on each other: B is row 1, hence 2 for
        // the dataset; that makes five rows, hence 5 for the geography at the end. Refused cases
        // leave position and dataset unread.
        int position;
        DataId dataset;
    } cases[] = {
        { "a dataset onto a layer row goes right below it", "application/Glimmerax-DataId",
          LittleEndian({ 1, qint32(rate) }), "B", true, 2, rate },
        { "two datasets at once", "application/Glimmerax-DataId", LittleEndian({ 2, qint32(rate), qint32(rate) }), "B",
          false, 0, DataId() },
        { "a count without its dataset", "application/Glimmerax-DataId", LittleEndian({ 1 }), "B", false, 0, DataId() },
        { "a dataset the project lacks", "application/Glimmerax-DataId", LittleEndian({ 1, qint32(rate) + 77 }), "B",
          false, 0, DataId() },
        { "a geography below the rows goes to the end", "application/Glimmerax-GeoId",
          LittleEndian({ squares->GetId() }), nullptr, true, 5, DataId(-1) },
        { "a geography the project lacks", "application/Glimmerax-GeoId", LittleEndian({ 9999 }), nullptr, false, 0,
          DataId() },
        { "a geography payload cut short", "application/Glimmerax-GeoId", QByteArray(2, '\0'), nullptr, false, 0,
          DataId() },
    };
    // Counts the drops taken so far, so a refused one shows up as an addition too many.
    int expected = 0;
    for (const auto& c : cases) {
        std::unique_ptr<QMimeData> data(Data(c.format, c.payload));
        DragOutcome outcome;
        // There is no source widget to drag from here, so the events go straight to the legend.
        Deliver(Pane(), c.onto ? Row(c.onto) : nullptr, data.get(), outcome, Qt::CopyAction);
        EXPECT_EQ(outcome.dropAccepted, c.taken) << c.what;
        if (!c.taken) {
            EXPECT_EQ(window->additions.size(), expected) << c.what;
            continue;
        }
        ASSERT_EQ(window->additions.size(), ++expected) << c.what;
        const LegendMapWindow::Addition& added = window->additions.last();
        EXPECT_EQ(added.geography, squares) << c.what;
        EXPECT_EQ(added.position, c.position) << c.what;
        EXPECT_EQ(added.dataset, c.dataset) << c.what;
    }
    EXPECT_EQ(Order(), QStringList({ "A", "B", "squares", "C", "D", "squares 2" }));
    // Each geography dropped names its layer with the first free number.
    std::unique_ptr<QMimeData> data(Data("application/Glimmerax-GeoId", LittleEndian({ squares->GetId() })));
    DragOutcome outcome;
    Deliver(Pane(), nullptr, data.get(), outcome, Qt::CopyAction);
    EXPECT_EQ(window->additions.last().name, QStringLiteral("squares 3"));
}

TEST_F(LegendDrag, ALayerOfAnotherMapIsCopiedAboveTheTargetWithItsProperties)
{
    FourLayers();
    other = std::make_unique<LegendMapWindow>(QStringLiteral("Other map"));
    MMapLayer* source = Layer(squares, MLayer::Polygons, QStringLiteral("W"), 0, other.get());
    // Gives the source a scheme of its own, so that the type and dataset ids compared below show
    // what was carried over.
    source->SetFillColorScheme(SquareFills());
    Show(other->pane.get());

    const DragOutcome outcome = Drag(other->pane.get(), other->pane->topLevelItem(0), Pane(), Row("B"));
    EXPECT_TRUE(outcome.enterAccepted && outcome.moveAccepted && outcome.dropAccepted);
    ASSERT_EQ(window->copies.size(), 1);
    MLayer* copy = window->copies.first();
    // The copy takes index 1, which B had, and pushes B down; a dataset dropped on the same row
    // would go below it instead.
    EXPECT_EQ(window->canvas->GetLayers().indexOf(copy), 1);
    EXPECT_EQ(Order(), QStringList({ "A", "W", "B", "C", "D" }));
    EXPECT_EQ(copy->GetFillColorScheme().GetType(), 4);
    EXPECT_EQ(copy->GetFillColorScheme().GetDataIds(), source->GetFillColorScheme().GetDataIds());
    // The other map keeps its layer.
    EXPECT_EQ(TopTexts(other->pane.get()), QStringList({ "W" }));
    EXPECT_EQ(other->canvas->GetLayers(), QList<MLayer*>({ source }));
}

TEST_F(LegendDrag, ALayerOfAnIncompatibleTimeFormatIsRefusedWithTheWarning)
{
    FourLayers();
    // Only the receiving window gets this format, before the drag, so the two maps differ when the
    // layer arrives.
    window->format = TimeOfDay;
    other = std::make_unique<LegendMapWindow>(QStringLiteral("Other map"));
    Layer(squares, MLayer::Polygons, QStringLiteral("W"), 0, other.get());
    Show(other->pane.get());

    QStringList warnings;
    // Has to exist before the drag, because the drop opens the message box and something must
    // press its button.
    ModalAnswerer answerer([&](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            warnings << box->windowTitle() + QStringLiteral(": ") + box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    const DragOutcome outcome = Drag(other->pane.get(), other->pane->topLevelItem(0), Pane(), Row("B"));
    EXPECT_FALSE(outcome.dropAccepted);
    // The box may be answered after Drag has returned, hence the wait of up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(warnings.size() == 1, 5000);
    EXPECT_EQ(warnings.first(), QStringLiteral("Quorvanta: The geography could not be added to the map because the "
                                               "time formats are not compatible"));
    // The refusal must leave no copy behind in the window, nor a row in the legend.
    EXPECT_TRUE(window->copies.isEmpty());
    EXPECT_EQ(Order(), QStringList({ "A", "B", "C", "D" }));
}
