// File > Import > Geography/data file as a new user meets it: Browse, the file typed into the file
// dialog, a time stamp set, OK; the project then holds the geography with the file's values. The
// stamp's typed dates outlast every other key a keyboard sends.

#include "HilbertTreeRecordLoader.h"
#include "ImportDialogFixture.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Drives the import dialog with simulated clicks and keys, then compares the geography left in the
// project with what ogrinfo reads from the same file. A test first puts its answers to nested
// dialogs into script, then hands RunImportCommand a lambda that acts in the dialog and fills the
// test's locals by reference; the checks follow once the command has returned. Objects are paired
// with file rows by an id column, so neither side's order matters. The ShellApplication registered
// here is set up by GoogleTest before the first test, and GoogleTest owns and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Adds access to stored shapes on top of the fixture's dialog helpers. The shape helpers are
// static and work on any geography passed in, while ImportColumbus uses the fixture's own folder
// and script.
class ImportCommand : public ImportDialogFixture
{
protected:
    // The shape of object i's first observation, handed to f.
    template <typename Shape, typename F>
    static void WithShape(MGeoVectorData* geography, unsigned i, F&& f)
    {
        const Kestrels* store = geography->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(geography->GetKestreletId(i));
        // A failed ASSERT leaves this helper, not the calling test: f is then not run and the test
        // carries on with whatever its locals held before.
        ASSERT_TRUE(chain);
        // The loader must outlive the use of the shape, so f is called while it is still in scope.
        // Callers take numbers out of the shape and keep no pointer to it.
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
        const auto* shape = dynamic_cast<const Shape*>(loan.GetTreeObject());
        ASSERT_TRUE(shape);
        f(*shape);
    }

    // Starts from -1, which no real area equals, so a shape that can't be loaded or isn't a
    // polygon also fails the comparison in the caller.
    static double AreaOf(MGeoVectorData* geography, unsigned i)
    {
        double area = -1;
        WithShape<KRPolygon>(geography, i, [&area](const KRPolygon& polygon) { area = polygon.GetArea(); });
        return area;
    }

    // Imports columbus.shp as the user does, with the default stamp; the geography.
    MGeoVectorData* ImportColumbus()
    {
        const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
        // Capturing path by reference relies on the dialog being finished when RunImportCommand
        // returns. No time stamp button is pressed, which is what leaves the default stamp in
        // place.
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            Press(dialog, "OKButton");
        });
        return Geography(QStringLiteral("columbus"));
    }
};

} // namespace

TEST_F(ImportCommand, ShapefileBecomesANewGeographyWithTheStampSet)
{
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    QString proposedName;
    QString shownStamp;
    // Has to be registered before the stamp button is pressed, since that click opens the dialog
    // this step answers. The dates are typed month first, and the two flags include the start and
    // exclude the end.
    script.On("TimeStampDlg", TypeDates(QStringLiteral("1-1-1990"), QStringLiteral("1-1-2000"), true, false));
    RunImportCommand([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import/Merge File"));
        Browse(dialog, path);
        proposedName = dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"))->text();
        EXPECT_EQ(Items(dialog, "importMethodComboBox"), QStringList { "Create new geography" });
        Press(dialog, "geographyTimeStampButton");
        // Read straight after the click: by then the nested stamp dialog has been answered and
        // closed, so the label shows the new stamp.
        shownStamp = dialog->findChild<QLabel*>(QStringLiteral("geographyStampLabel"))->text();
        Press(dialog, "OKButton");
    });
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    EXPECT_EQ(proposedName, QStringLiteral("columbus"));
    EXPECT_EQ(shownStamp, QStringLiteral("[1 Jan 1990, 1 Jan 2000)"));
    // SetUp already put the test's folder here, and the file browsed to lies in that same folder,
    // so the value has to come through the import unchanged.
    EXPECT_EQ(ProcessValues::lastFolder, folder.path());

    MGeoVectorData* geography = Geography(QStringLiteral("columbus"));
    ASSERT_TRUE(geography);
    ASSERT_EQ(geography->GetObjectCount(), 49u);
    EXPECT_EQ(geography->GetTimeBounds(), TimeStamp(Date(1990, 1, 1), Date(2000, 1, 1), true, false));

    // ogrinfo (GDAL) reads the same file: every field, and the area of each polygon, by POLYID.
    const auto features = Ogrinfo(path, QStringLiteral("SELECT * FROM columbus"));
    // ST_Area is not part of OGR's default SQL dialect, hence the last argument, which switches
    // ogrinfo to SQLite.
    const auto areas = Ogrinfo(path, QStringLiteral("SELECT POLYID, ST_Area(geometry) AS A FROM columbus"), true);
    // Both sizes are asserted first because the loop below indexes the two lists up to 48.
    ASSERT_EQ(features.size(), 49);
    ASSERT_EQ(areas.size(), 49);
    QMap<int, QMap<QString, QString>> byId;
    QMap<int, double> areaById;
    for (int i = 0; i < 49; ++i) {
        // The two queries are keyed separately by their own POLYID, so they need not return the
        // rows in the same order.
        byId.insert(features[i].value("POLYID").toInt(), features[i]);
        areaById.insert(areas[i].value("POLYID").toInt(), areas[i].value("A").toDouble());
    }
    // Lies inside the typed stamp [1 Jan 1990, 1 Jan 2000), where the imported values must be
    // found.
    const qint64 mid1995 = Date(1995, 7, 1);
    const int polyId = Dataset(geography, QStringLiteral("POLYID"));
    // Dataset gives -1 for an unknown name, which must not reach ValueAt as a dataset id.
    ASSERT_GE(polyId, 0);
    const QStringList fields = features.front().keys();
    ASSERT_EQ(fields.size(), 20);
    for (unsigned object = 0; object < 49; ++object) {
        const int id = int(ValueAt(geography, polyId, object, mid1995).toDouble());
        ASSERT_TRUE(byId.contains(id)) << id;
        // The tolerance is relative, with a floor for small areas: an area of 10 may differ by
        // 1e-8, an area of 0.5 by 1e-9.
        EXPECT_NEAR(AreaOf(geography, object), areaById.value(id), 1e-9 * std::max(1.0, areaById.value(id))) << id;
        for (const QString& field : fields) {
            const int dataset = Dataset(geography, field);
            ASSERT_GE(dataset, 0) << field.toStdString();
            const MDatum value = ValueAt(geography, dataset, object, mid1995);
            ASSERT_FALSE(value.IsMissing()) << field.toStdString() << " " << id;
            EXPECT_DOUBLE_EQ(value.toDouble(), byId[id].value(field).toDouble()) << field.toStdString() << " " << id;
        }
    }
}

TEST_F(ImportCommand, TheStampsTypedDatesOutlastEveryOtherKey)
{
    QString shownStamp;
    MGeoVectorData* geography = ImportTypingTheStampThroughEveryKey(QStringLiteral("columbus"), &shownStamp);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    const QString shown[] = { QStringLiteral("[1 Jan 1990, 1 Jan 2000)"), QStringLiteral("[1 Jun 1991, 1 Jun 2001)") };
    // Held() picks the expected pair, and StampTypedThroughEveryKey uses the same index, so label
    // and stored stamp are checked against the same dates. Index 1 stands for 6-1-1991 typed month
    // first, thus 1 Jun 1991.
    EXPECT_EQ(shownStamp, shown[DateFieldKeys::Held()]);
    ASSERT_TRUE(geography);
    EXPECT_EQ(geography->GetTimeBounds(), StampTypedThroughEveryKey());
}

TEST_F(ImportCommand, ColumnsGroupedIntoOneDatasetWithAStampEach)
{
    QString proposal;
    MGeoVectorData* geography = ImportSidsAsTwoPeriods(&proposal);
    const QString path = folder.filePath(QStringLiteral("sids.shp"));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    // SID7 is the start that SID74 and SID79 share; the helper types SID over it, so the dataset
    // is looked up under that name below.
    EXPECT_EQ(proposal, QStringLiteral("SID7"));
    ASSERT_TRUE(geography);
    ASSERT_EQ(geography->GetObjectCount(), 100u);
    const int sid = Dataset(geography, QStringLiteral("SID"));
    ASSERT_GE(sid, 0);
    // Once grouped, the column must no longer appear as a dataset of its own.
    EXPECT_EQ(Dataset(geography, QStringLiteral("SID74")), -1);
    const int fips = Dataset(geography, QStringLiteral("FIPSNO"));
    ASSERT_GE(fips, 0);
    // ogrinfo (GDAL) on the same file gives each county's counts of both periods.
    QMap<int, std::pair<double, double>> byFips;
    for (const auto& feature : Ogrinfo(path, QStringLiteral("SELECT FIPSNO, SID74, SID79 FROM sids")))
        byFips.insert(int(feature.value("FIPSNO").toDouble()),
                      { feature.value("SID74").toDouble(), feature.value("SID79").toDouble() });
    ASSERT_EQ(byFips.size(), 100);
    // June 1976 falls in [1974, 1979) and must give SID74; June 1982 falls in [1979, 1985) and
    // must give SID79.
    const qint64 in1976 = Date(1976, 6, 1);
    const qint64 in1982 = Date(1982, 6, 1);
    for (unsigned object = 0; object < 100; ++object) {
        // FIPSNO was given no typed stamp, so it is read at a date outside both SID periods.
        const int county = int(ValueAt(geography, fips, object, Date(2001, 6, 1)).toDouble());
        ASSERT_TRUE(byFips.contains(county)) << county;
        EXPECT_DOUBLE_EQ(ValueAt(geography, sid, object, in1976).toDouble(), byFips[county].first) << county;
        EXPECT_DOUBLE_EQ(ValueAt(geography, sid, object, in1982).toDouble(), byFips[county].second) << county;
    }
}

TEST_F(ImportCommand, TableBecomesPointsFromItsCoordinateColumns)
{
    // Fixture copies the .shp along with the .dbf, yet choosing the .dbf must offer points and not
    // the polygons beside it.
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".dbf"));
    QStringList methods;
    RunImportCommand([&](QWidget* dialog) {
        Browse(dialog, path);
        methods = Items(dialog, "importMethodComboBox");
        // X and Y must be preselected: the test presses OK without choosing either column.
        EXPECT_EQ(List(dialog, "newXDatasetComboBox")->currentText(), QStringLiteral("X"));
        EXPECT_EQ(List(dialog, "newYDatasetComboBox")->currentText(), QStringLiteral("Y"));
        Press(dialog, "OKButton");
    });
    EXPECT_EQ(methods, QStringList { "Create new point geography" });
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    MGeoVectorData* points = Geography(QStringLiteral("columbus"));
    ASSERT_TRUE(points);
    ASSERT_EQ(points->GetObjectCount(), 49u);
    // ogrinfo (GDAL) reads the table's X and Y by POLYID.
    QMap<int, QPointF> expected;
    for (const auto& row : Ogrinfo(path, QStringLiteral("SELECT POLYID, X, Y FROM columbus")))
        expected.insert(row.value("POLYID").toInt(), QPointF(row.value("X").toDouble(), row.value("Y").toDouble()));
    ASSERT_EQ(expected.size(), 49);
    const int polyId = Dataset(points, QStringLiteral("POLYID"));
    ASSERT_GE(polyId, 0);
    const qint64 when = Date(2001, 6, 1);
    for (unsigned object = 0; object < 49; ++object) {
        const int id = int(ValueAt(points, polyId, object, when).toDouble());
        ASSERT_TRUE(expected.contains(id)) << id;
        WithShape<KRPoint>(points, object, [&](const KRPoint& point) {
            EXPECT_DOUBLE_EQ(point.x(), expected[id].x()) << id;
            EXPECT_DOUBLE_EQ(point.y(), expected[id].y()) << id;
        });
    }
}

TEST_F(ImportCommand, TextTableMergedAsDataByIdKeepsTheShapes)
{
    MGeoVectorData* columbus = ImportColumbus();
    ASSERT_TRUE(columbus);
    QVector<double> areas;
    // Areas are recorded before the merge, as the baseline for the comparison afterwards.
    for (unsigned object = 0; object < 49; ++object)
        areas.append(AreaOf(columbus, object));
    // POLYID 1 to 49 get 10 times their id; 99 matches no object.
    QByteArray text = "merged values\n4\nPOLYID\nx\ny\nscore\n";
    // Id 3 gives the row "3 1000 2000 30". Of the geography's objects just 1, 2, 3 and 49 get a
    // row, and x and y are the same in all rows, so a merge that touched the shapes would show.
    for (int id : { 1, 2, 3, 99, 49 })
        text += QByteArray::number(id) + " 1000 2000 " + QByteArray::number(id * 10) + "\n";
    const QString table = Write(QStringLiteral("scores.txt"), text);
    RunImportCommand([&](QWidget* dialog) {
        Browse(dialog, table);
        // Merging is offered here because the project already holds a geography; the table import
        // into an empty project lists the point method alone.
        EXPECT_EQ(Items(dialog, "importMethodComboBox"),
                  (QStringList { "Create new point geography", "Merge as data" }));
        Choose(dialog, "importMethodComboBox", QStringLiteral("Merge as data"));
        Choose(dialog, "mExistingIDComboBox_2", QStringLiteral("POLYID"));
        Choose(dialog, "mFileIDComboBox_2", QStringLiteral("POLYID"));
        Press(dialog, "OKButton");
    });
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    // One message is expected here, about the unmatched id 99. The size is asserted first because
    // front() needs an entry.
    ASSERT_EQ(script.boxes.size(), 1);
    EXPECT_TRUE(script.boxes.front().contains(QStringLiteral("99"))) << script.boxes.front().toStdString();
    // Still one geography: the scores went into columbus itself and made no second one.
    ASSERT_EQ(controller->GetVectorGeographies().size(), 1);
    ASSERT_EQ(columbus->GetObjectCount(), 49u);
    for (unsigned object = 0; object < 49; ++object)
        EXPECT_DOUBLE_EQ(AreaOf(columbus, object), areas[int(object)]) << object;
    const int score = Dataset(columbus, QStringLiteral("score"));
    const int polyId = Dataset(columbus, QStringLiteral("POLYID"));
    ASSERT_GE(score, 0);
    const qint64 when = Date(2001, 6, 1);
    for (unsigned object = 0; object < 49; ++object) {
        const int id = int(ValueAt(columbus, polyId, object, when).toDouble());
        const MDatum value = ValueAt(columbus, score, object, when);
        // The other 45 objects must read as missing, not as 0.
        if (id == 1 || id == 2 || id == 3 || id == 49)
            EXPECT_DOUBLE_EQ(value.toDouble(), id * 10.0) << id;
        else
            EXPECT_TRUE(value.IsMissing()) << id;
    }
}

TEST_F(ImportCommand, TheSameFileImportedAgainIsProposedTheFirstFreeName)
{
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    QStringList proposed;
    for (int run = 0; run < 3; ++run)
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            proposed.append(dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"))->text());
            Press(dialog, "OKButton");
        });
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    // Order matters here: run 0 is proposed the plain name, run 1 the suffix 2 and run 2 the
    // suffix 3.
    EXPECT_EQ(proposed, QStringList({ "columbus", "columbus 2", "columbus 3" }));
    QStringList names;
    for (MGeoVectorData* geography : controller->GetVectorGeographies()) {
        names.append(geography->GetName());
        EXPECT_EQ(geography->GetObjectCount(), 49u) << geography->GetName().toStdString();
    }
    // Sorted so that the check doesn't depend on the order in which the project lists its
    // geographies.
    names.sort();
    EXPECT_EQ(names, QStringList({ "columbus", "columbus 2", "columbus 3" }));
}

TEST_F(ImportCommand, ATakenNameTypedIsRefusedAndTheDialogStaysOpenForAnother)
{
    ASSERT_TRUE(ImportColumbus());
    // ImportColumbus has already copied these files; QFile::copy doesn't overwrite, so this call
    // just yields the same path again.
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    // This and the -1 below are values the checks reject, so a lambda that stops short of the
    // refusal can't pass.
    bool openAfterRefusal = false;
    int geographiesAfterRefusal = -1;
    RunImportCommand([&](QWidget* dialog) {
        Browse(dialog, path);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"));
        // Selecting everything first makes the typed text replace the proposed name instead of
        // adding to it.
        const auto type = [name](const QString& text) {
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, text);
        };
        type(QStringLiteral("columbus"));
        Press(dialog, "OKButton");
        // Taken between the two OK presses, when the refusal's message has been answered: the
        // dialog must still be open and nothing imported yet.
        openAfterRefusal = dialog->isVisible();
        geographiesAfterRefusal = controller->GetVectorGeographies().size();
        type(QStringLiteral("columbus west"));
        Press(dialog, "OKButton");
    });
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    // Comparing the whole list also shows that the second name was accepted without a message.
    EXPECT_EQ(script.boxes, QStringList({ "Duplicate name: The chosen name is already used by an existing geography.  "
                                          "Please choose a different name" }));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(geographiesAfterRefusal, 1);
    ASSERT_EQ(controller->GetVectorGeographies().size(), 2);
    ASSERT_TRUE(Geography(QStringLiteral("columbus west")));
    EXPECT_EQ(Geography(QStringLiteral("columbus west"))->GetObjectCount(), 49u);
}
