// The geography registry and the requests the data library and plug-ins send the main window.

#include "ControllerInterface.h"
#include "MAttributes.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "frames/MLogView.h"
#include "MVectorDataSource.h"
#include "ModalAnswerer.h"
#include "MethodParameter.h"
#include "methods/MethodsInterface.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// The unnamed namespace gives the constant internal linkage, so other test files linked into the
// same program can use the same name.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);
}

class Registry : public ShellFixture
{
};

TEST_F(Registry, TheWindowIsTheInstalledController)
{
    Start();
    // The cast brings both sides to the base class pointer, the type under which the window is
    // installed.
    EXPECT_EQ(InstalledController(), static_cast<ControllerBase*>(controller.get()));
    // Destroying the window must also clear the installed pointer; otherwise later callers would
    // reach a dead object.
    controller.reset();
    EXPECT_EQ(InstalledController(), nullptr);
}

TEST_F(Registry, AnEmptyProjectIsNeverMarkedModified)
{
    Start();
    // With no geography there is nothing to save, so the request is ignored. Adding the raster
    // below marks the project by itself, without a further call, and the window's modified flag
    // has to follow the project's.
    controller->MarkProjectDirty();
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_FALSE(controller->isWindowModified());
    ProgramGeographies geographies;
    ASSERT_GE(geographies.AddRaster(*controller, QStringLiteral("grid"), false), 0);
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_TRUE(controller->isWindowModified());
}

// Columns come first: 4 columns and 2 rows over 40 x 20 make pixels of 10 x 10.
TEST_F(Registry, ARasterIsRegisteredWithItsGridHistoryAndSelectionLayers)
{
    Start();
    // The spy must exist before the geography is added, as it records only signals sent after its
    // construction.
    QSignalSpy created(&controller->Notices(), &GeographyNotices::NewGeographyCreated);
    const int id = controller->AddNewRasterGeography(QStringLiteral("grid"), 4, 2, QRectF(0, 0, 40, 20),
                                                     TimeStamp(0, 10, true, true), DateOnly, QStringLiteral("made"),
                                                     QStringLiteral("+proj=longlat"));
    ASSERT_GE(id, 0);
    EXPECT_EQ(created.count(), 1);
    MGeoRasterData* raster = controller->GetRasterGeography(id);
    ASSERT_NE(raster, nullptr);
    // Vector and raster geographies share one range of ids, and the typed lookups return null for
    // an id of the other kind.
    EXPECT_EQ(controller->GetVectorGeography(id), nullptr);
    EXPECT_EQ(raster->GetObjectCount(), 8u);
    EXPECT_EQ(raster->GetProperties().columns, 4);
    EXPECT_EQ(raster->GetProperties().rows, 2);
    EXPECT_EQ(raster->GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("made"));
    EXPECT_EQ(raster->GetMetaData()[QStringLiteral("Projection")].toString(), QStringLiteral("+proj=longlat"));
    // Three layers with one state per pixel: the first starts set for all 4 x 2 = 8 pixels, the
    // other two start clear. A new raster therefore has nothing selected.
    MAttributes* layers = raster->GetAttributes(0);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetAttributeCount(), 3);
    EXPECT_EQ(layers->GetStateCount(0, true), 8);
    EXPECT_EQ(layers->GetStateCount(1, true), 0);
    EXPECT_EQ(layers->GetStateCount(2, true), 0);
    EXPECT_EQ(controller->GetRasterGeographies().keys(), QList<int> { id });
    // The way back from a data source to its geography must work too, for callers that hold only
    // the source.
    EXPECT_EQ(controller->GetGeographyOfDataSource(raster->GetDataSource()), raster);

    // A grid without columns is refused with -1, and the size check after it shows that nothing
    // was registered for it.
    EXPECT_EQ(controller->AddNewRasterGeography(QStringLiteral("none"), 0, 2, QRectF(0, 0, 40, 20),
                                                TimeStamp(0, 10, true, true), DateOnly, QString(), QString()),
              -1);
    EXPECT_EQ(controller->GetGeoData().size(), 1);
}

TEST_F(Registry, AVectorGeographyKeepsItsHistoryLineAndParent)
{
    Start();
    ProgramGeographies geographies;
    const int parent = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    ASSERT_GE(parent, 0);
    MGeoVectorData* wells = controller->GetVectorGeography(parent);
    ASSERT_NE(wells, nullptr);
    EXPECT_EQ(wells->GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("Built by a test\n"));
    // -1 stands for no parent, so code that follows parent ids must test for it before a lookup.
    EXPECT_EQ(wells->GetParentId(), -1);
    ASSERT_NE(wells->GetAttributes(0), nullptr);
    EXPECT_EQ(wells->GetAttributes(0)->GetStateCount(0, true), 3);

    // Deliberately out of order: a registry that sorted the ids or numbered the objects afresh
    // would fail the comparison at the end.
    const QVector<int> parentObjects { 2, 0, 1 };
    QTemporaryDir folder;
    // The plug-in hands over the file of a finished builder; the wells' own file will do.
    VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    // Three chains, one for each entry in parentObjects, as the ids are matched to the derived
    // objects by position.
    for (int i = 0; i < 3; ++i)
        builder.CreateChain({ new KRPoint(i + 5.0, 5.0) }, { timeRange(0, 100, true, true) }, -1);
    const QString path = folder.filePath(QStringLiteral("derived.geo"));
    // The file has to be finished before it is handed over by path. The temporary byte array lives
    // until the end of the full expression, so the pointer into it stays valid during the call.
    ASSERT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
    const int derived = controller->AddNewVectorGeography(path, QStringLiteral("derived"), QStringLiteral("from wells"),
                                                          DateOnly, parent, &parentObjects);
    ASSERT_GE(derived, 0);
    EXPECT_EQ(controller->GetGeography(derived)->GetParentId(), parent);
    EXPECT_EQ(controller->GetGeography(derived)->GetParentObjectIds(), parentObjects);
}

TEST_F(Registry, AFileWithoutAGeographyAddsNothing)
{
    Start();
    QTemporaryDir folder;
    QFile junk(folder.filePath(QStringLiteral("junk.geo")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a geography at all");
    // Closing flushes the text to disk; without it the import might see an empty file instead of
    // one with the wrong content.
    junk.close();
    EXPECT_EQ(
        controller->AddNewVectorGeography(junk.fileName(), QStringLiteral("junk"), QString(), DateOnly, -1, nullptr),
        -1);
    EXPECT_EQ(controller->AddNewVectorGeography(folder.filePath(QStringLiteral("missing.geo")),
                                                QStringLiteral("missing"), QString(), DateOnly, -1, nullptr),
              -1);
    // Both failures, unreadable content and a missing file, must leave the registry and the
    // modified flag as they were.
    EXPECT_TRUE(controller->GetGeoData().isEmpty());
    EXPECT_FALSE(controller->IsProjectDirty());
}

// Replacing a registered geography would leave the first one owned by nobody and its views
// pointing at it; registering an id twice is refused.
TEST_F(Registry, ARegisteredIdIsNotRegisteredAgain)
{
    Start();
    ProgramGeographies geographies;
    const int id = geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    MGeoData* first = controller->GetGeography(id);
    // Created after the first registration, so its count covers only the refused second attempt.
    QSignalSpy created(&controller->Notices(), &GeographyNotices::NewGeographyCreated);
    // A try block instead of EXPECT_THROW, because the message is checked too. It begins with the
    // failed condition in quotes, so renaming mGeoData or rewording that condition means changing
    // this test.
    try {
        controller->AddGeoData(first);
        FAIL() << "registered twice";
    } catch (const velt_error& error) {
        EXPECT_TRUE(QString::fromStdString(error.what())
                        .startsWith(QStringLiteral("\"!mGeoData.contains(geography->GetId())\"")))
            << error.what();
    }
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(controller->GetGeography(id), first);
    EXPECT_EQ(controller->GetGeoData().size(), 1);
}

TEST_F(Registry, RemovingAGeographyAnnouncesItFirst)
{
    Start();
    ProgramGeographies geographies;
    const int id = geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    QSignalSpy dying(&controller->Notices(), &GeographyNotices::GeographyDying);
    // An id that no geography has: the call must do nothing and send no signal.
    controller->RemoveGeography(id + 1000);
    EXPECT_EQ(dying.count(), 0);
    controller->RemoveGeography(id);
    ASSERT_EQ(dying.count(), 1);
    EXPECT_EQ(controller->GetGeography(id), nullptr);
    // The raster was the only geography, and without one there is nothing to map, so the action is
    // disabled again.
    EXPECT_FALSE(Action("Map")->isEnabled());
}

TEST_F(Registry, AGeodatabaseRequestIsDroppedWhileAProgressDialogIsOpen)
{
    Start();
    QStringList files;
    // Runs for a modal dialog as it opens and closes it, so that the blocked event processing can
    // go on. A dialog without the file name field is recorded by its window title, so an
    // unexpected one shows up in the final comparison.
    ModalAnswerer answerer([&files](QWidget* modal) {
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"));
        files.append(name ? name->text() : modal->windowTitle());
        modal->close();
    });
    const QString second = TestPaths::Data(QStringLiteral("geodatabase/sample.gdb"));
    {
        // The inner braces set the lifetime of the progress dialog: the first request is posted
        // and processed while it is open, and it is gone before the second one. Events must come
        // from new, as postEvent takes ownership of them.
        VELT_Progress progress("Working", "Working...", "Cancel");
        QCoreApplication::postEvent(controller.get(), new ImportGDBEvent(QStringLiteral("/data/first.gdb")));
        QCoreApplication::processEvents();
    }
    QCoreApplication::postEvent(controller.get(), new ImportGDBEvent(second));
    QCoreApplication::processEvents();
    // Only the second file may appear. Had the first request been put off instead of dropped, it
    // would have come up once the progress dialog was gone.
    EXPECT_EQ(files, QStringList { second });
}

TEST_F(Registry, MethodRequestsForUnknownMethodsFail)
{
    Start();
    // No method has the id 77, so the call reports failure with -1.
    EXPECT_EQ(controller->ShowMethod(77, QString(), {}), -1);
    EXPECT_EQ(controller->GetMethodName(-1, QStringLiteral("nothing")), QString());
    StatsMethodInfo method;
    method.id = 5;
    method.key = QStringLiteral("Lisa");
    method.name = QStringLiteral("Univariate LISA");
    method.function = [](const QVector<MethodParameter>&, MethodReport*) { return true; };
    ASSERT_TRUE(controller->GetMethodsInterface()->RegisterMethod(method));
    // A negative id leaves the search to the text, where the key follows a colon: ":Lisa" finds
    // the method registered as "Lisa". The next check repeats this with the lowest 32-bit int, so
    // -1 is not a special case.
    EXPECT_EQ(controller->GetMethodName(-1, QStringLiteral(":Lisa")), QStringLiteral("Univariate LISA"));
    EXPECT_EQ(controller->GetMethodName(int(0x80000000u), QStringLiteral(":Lisa")), QStringLiteral("Univariate LISA"));
    // Registering the same method again is refused, which keeps ids and keys unambiguous.
    EXPECT_FALSE(controller->GetMethodsInterface()->RegisterMethod(method));
}

TEST_F(Registry, LogRequestsAppendNowOrAfterTheNextLoadedLog)
{
    Start();
    // With false the text does not reach the view; it waits in mPendingText with its markup
    // untouched. With true it is appended at once, and it does not bring the waiting text along.
    controller->AddToLog(QStringLiteral("<i>later</i>"), false);
    controller->AddToLog(QStringLiteral("now"), true);
    EXPECT_TRUE(controller->GetLogView()->toPlainText().endsWith(QStringLiteral("now")));
    EXPECT_FALSE(controller->GetLogView()->toPlainText().contains(QStringLiteral("later")));
    EXPECT_EQ(controller->GetLogView()->mPendingText, QStringList { QStringLiteral("<i>later</i>") });
}

// Sets up a parent and a derived geography whose objects correspond one to one, so that each test
// can follow how removing objects changes the links. SetUpGeographies must run first, because
// AddVariogramModel works on the parent it creates. Both helpers return void, as the ASSERT macros
// need.
class RemovingObjects : public ShellFixture
{
protected:
    // Points 0, 1, 2 and a geography derived from them object by object.
    void SetUpGeographies()
    {
        Start();
        parent = controller->GetVectorGeography(
            geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells")));
        ASSERT_NE(parent, nullptr);
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            builder.CreateChain({ new KRPoint(i + 10.0, 10.0) }, { timeRange(0, 100, true, true) }, -1);
        const QString path = folder.filePath(QStringLiteral("derived.geo"));
        ASSERT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
        // Each derived object points to the parent object with its own number, so a lost link
        // shows as -1 at exactly the removed position.
        const QVector<int> parentObjects { 0, 1, 2 };
        derived = controller->GetVectorGeography(controller->AddNewVectorGeography(
            path, QStringLiteral("derived"), QString(), DateOnly, parent->GetId(), &parentObjects));
        ASSERT_NE(derived, nullptr);
    }

    void AddVariogramModel()
    {
        // The parent is a vector geography, which is what makes the static cast to its data source
        // valid. The model needs an existing dataset to refer to, so the dataset comes first; the
        // model's presence is what makes RemoveObjects ask.
        auto* source = static_cast<MVectorDataSource*>(parent->GetDataSource());
        const int dataset = source->NewVectorDataset(QStringLiteral("depth"), 1, MVectorDataset::TimeSlice, 1);
        VariogramModel model;
        model.datasetId = DataId(dataset);
        ASSERT_TRUE(source->AddVariogramModel(DataId(dataset), model));
    }

    ProgramGeographies geographies;
    QTemporaryDir folder;
    // Both are looked up in the controller, so the tests use them but do not delete them.
    MGeoVectorData* parent = nullptr;
    MGeoVectorData* derived = nullptr;
};

TEST_F(RemovingObjects, SelectedObjectsGoAndDerivedObjectsLoseTheirLinks)
{
    SetUpGeographies();
    // Layer 1 is the selection and the second argument is the object: this selects object 1, and
    // RemoveObjects takes its objects from there. Without a variogram model no question is asked.
    parent->GetAttributes(0)->SetAttribute(1, 1, true);
    controller->RemoveObjects(parent);
    EXPECT_EQ(parent->GetObjectCount(), 2u);
    EXPECT_EQ(derived->GetObjectCount(), 3u);
    // The last entry stays 2 although the parent now has only two objects: removal does not
    // renumber the remaining ids. The derived objects themselves also stay; only the link of the
    // middle one is cut.
    EXPECT_EQ(derived->GetParentObjectIds(), (QVector<int> { 0, -1, 2 }));
}

TEST_F(RemovingObjects, CancellingTheVariogramQuestionRemovesNothing)
{
    SetUpGeographies();
    AddVariogramModel();
    parent->GetAttributes(0)->SetAttribute(1, 0, true);
    QString question;
    // Must be in place before RemoveObjects, which does not return until its question is answered.
    ModalAnswerer cancel([&question](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        question = box->windowTitle() + QStringLiteral(": ") + box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    controller->RemoveObjects(parent);
    EXPECT_EQ(cancel.Count(), 1);
    EXPECT_EQ(question, QStringLiteral("Variogram models: Removing objects will affect the fit of the variogram models "
                                       "associated with the geography.  Still remove the objects?"));
    EXPECT_EQ(parent->GetObjectCount(), 3u);
    // Cancelling must leave the links untouched as well as the objects, so the question has to
    // come before any change.
    EXPECT_EQ(derived->GetParentObjectIds(), (QVector<int> { 0, 1, 2 }));
}

TEST_F(RemovingObjects, AcceptingTheQuestionRemovesTheSelection)
{
    SetUpGeographies();
    AddVariogramModel();
    parent->GetAttributes(0)->SetAttribute(1, 0, true);
    ModalAnswerer accept([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click(); });
    controller->RemoveObjects(parent);
    EXPECT_EQ(accept.Count(), 1);
    EXPECT_EQ(parent->GetObjectCount(), 2u);
    // Object 0 was selected this time, so the first link is cut and the other two stay as they
    // were.
    EXPECT_EQ(derived->GetParentObjectIds(), (QVector<int> { -1, 1, 2 }));
}

// A derived geography keeps the parent ids of the objects that stay, in order.
TEST_F(RemovingObjects, ADerivedGeographyKeepsTheParentIdsOfItsRemainingObjects)
{
    SetUpGeographies();
    // Values unlike the object numbers 0 to 2 show that the list is filtered by object and not by
    // parent id: removing object 1 drops the 8 in the middle. Here the geography is called
    // directly with object ids, so the selection plays no part.
    derived->SetParentObjectIds({ 7, 8, 9 });
    derived->RemoveObjects({ 1 });
    EXPECT_EQ(derived->GetParentObjectIds(), (QVector<int> { 7, 9 }));
    EXPECT_EQ(derived->GetObjectCount(), 2u);
}
