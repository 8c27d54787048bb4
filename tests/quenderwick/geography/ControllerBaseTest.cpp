/*
 * Tests what the controller does by itself: finding free names, answering hooks that do nothing,
 * giving up and deleting geographies, marking the project dirty and creating temporary files. The
 * controllers are local to their tests, so little is shared. What does outlast a test is the
 * static deletion count of the test geographies, which the test that reads it resets first, and
 * the platform variable set for the widget application.
 */
#include "ControllerBase.h"
#include "VariogramModel.h"

#include "GeographyTestSupport.h"
#include "QuotedAssertion.h"

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

int TestGeography::destroyed = 0;

// The offscreen platform plug-in keeps its screen objects after the application ends.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its plain C name and reads one rule per line; a leak is
    // left out of the report when its stack passes through a matching library.
    return "leak:libqoffscreen.so\nleak:libQt5Gui.so\nleak:libQt5Widgets.so\n";
}

// Only the application reads these records; the hooks take them as they come.
struct MethodParameter
{
    // The struct needs a definition here because even an empty QVector of it requires a complete
    // type.
    int unused = 0;
};

namespace {

using Controller = TestController;

} // namespace

TEST(ControllerBase, UniqueGeographyNamesCountOnFromTwoAndRespectCase)
{
    Controller controller;
    controller.Add(QStringLiteral("Counties"));
    controller.Add(QStringLiteral("Counties 2"));
    // A free name comes back unchanged; otherwise numbers are tried from 2 upwards. Counties and
    // Counties 2 are taken, so the result is Counties 3.
    EXPECT_EQ(QStringLiteral("Counties 3"), controller.GetUniqueGeographyName(QStringLiteral("Counties")));
    EXPECT_EQ(QStringLiteral("counties"), controller.GetUniqueGeographyName(QStringLiteral("counties")));
    EXPECT_EQ(QStringLiteral("Tracts"), controller.GetUniqueGeographyName(QStringLiteral("Tracts")));
    // A gap below a taken name is used first.
    controller.Add(QStringLiteral("Rivers"));
    controller.Add(QStringLiteral("Rivers 3"));
    EXPECT_EQ(QStringLiteral("Rivers 2"), controller.GetUniqueGeographyName(QStringLiteral("Rivers")));
}

TEST(ControllerBase, UniqueDatasetNamesLookOnlyAtTheGeographysOwnDatasets)
{
    Controller controller;
    TestGeography* a = controller.Add(QStringLiteral("A"));
    TestGeography* b = controller.Add(QStringLiteral("B"));
    a->Source()->NewDataset(QStringLiteral("rate"));
    a->Source()->NewDataset(QStringLiteral("rate 2"));
    b->Source()->NewDataset(QStringLiteral("count"));
    EXPECT_EQ(QStringLiteral("rate 3"), controller.GetUniqueDatasetName(a->GetId(), QStringLiteral("rate")));
    EXPECT_EQ(QStringLiteral("count"), controller.GetUniqueDatasetName(a->GetId(), QStringLiteral("count")));
    EXPECT_EQ(QStringLiteral("count 2"), controller.GetUniqueDatasetName(b->GetId(), QStringLiteral("count")));
    // No geography has the id -5, so no dataset can take the name and it comes back as it was.
    EXPECT_EQ(QStringLiteral("rate"), controller.GetUniqueDatasetName(-5, QStringLiteral("rate")));
}

TEST(ControllerBase, PlainHooksReportThatNothingWasDone)
{
    ControllerBase controller;
    EXPECT_EQ(-1, controller.ShowMethod(1, QStringLiteral("m"), QVector<MethodParameter>()));
    EXPECT_TRUE(controller.GetDatasetPropertiesStringForCurrentMethod().isNull());
    EXPECT_FALSE(controller.ShowSpatialWeightsInMap(1, 2, 3));
    EXPECT_TRUE(controller.GetMethodName(1, QStringLiteral("m")).isEmpty());
    VariogramModel model;
    EXPECT_FALSE(controller.GenerateVariogramModel(model, DataId(0), Interval(), VariogramModel::Traditional, DataId(0),
                                                   0, false, 0, false));
    // Unlike the hooks above, this call does not just return: with these arguments it ends in an
    // assertion, whose text is compared.
    EXPECT_EQ("Can't open file", QuotedAssertion([&] {
                  controller.AddNewVectorGeography(QString(), QString(), QString(), DateOnly, -1, nullptr);
              }));
    controller.AddToLog(QStringLiteral("ignored"), true);
    EXPECT_TRUE(controller.GetGeoData().isEmpty());
}

TEST(ControllerBase, HasGUIFollowsTheWidgetApplication)
{
    ControllerBase controller;
    EXPECT_FALSE(controller.HasGUI());
    {
        // Qt picks its platform plug-in when the application is constructed, so the variable must
        // be set before that. The offscreen one needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int argc = 1;
        char name[] = "test";
        // QApplication keeps references to argc and argv, so both must live as long as it does.
        char* argv[] = { name, nullptr };
        QApplication application(argc, argv);
        EXPECT_TRUE(controller.HasGUI());
    }
    // The same controller answers differently once the application is gone, so the result is not
    // remembered from an earlier call.
    EXPECT_FALSE(controller.HasGUI());
}

TEST(ControllerBase, RemovingGeographiesLeavesThemToTheCallerAndDestructionDeletesTheRest)
{
    TestGeography::destroyed = 0;
    TestGeography* kept = nullptr;
    {
        Controller controller;
        kept = controller.Add(QStringLiteral("kept"));
        controller.Add(QStringLiteral("owned"));
        controller.RemoveGeography(kept->GetId());
        // Removing an unknown id changes nothing, so one geography stays in the map.
        controller.RemoveGeography(12345);
        EXPECT_EQ(1, controller.GetGeoData().size());
    }
    // Only the geography still in the map is deleted with the controller. The removed one is alive
    // and must be deleted by the test, which brings the count to 2.
    EXPECT_EQ(1, TestGeography::destroyed);
    delete kept;
    EXPECT_EQ(2, TestGeography::destroyed);
}

TEST(ControllerBase, ChangingTheNonConditionalModelsMarksTheProjectDirty)
{
    ControllerBase controller;
    // A spy records only what is emitted after it is connected, so it is set up before any model
    // is removed.
    QSignalSpy removed(&controller.GetNonConVariogramModelManager(),
                       &NonConVariogramModelManager::NonConVariogramModelRemovedSignal);
    VariogramModel model;
    const int first = controller.AddNonConVariogramModel(model);
    EXPECT_TRUE(controller.IsProjectDirty());
    // The mark is cleared before each step; otherwise the dirty state left by the previous change
    // would satisfy the next check.
    controller.MarkProjectClean();
    EXPECT_TRUE(controller.DuplicateNonConVariogramModel(first));
    EXPECT_TRUE(controller.IsProjectDirty());
    EXPECT_EQ(2, controller.GetNonConVariogramModelIds().size());

    controller.MarkProjectClean();
    EXPECT_TRUE(controller.RemoveNonConVariogramModel(first));
    EXPECT_TRUE(controller.IsProjectDirty());
    EXPECT_EQ(1, removed.count());

    controller.MarkProjectClean();
    controller.RemoveAllNonConVariogramModels();
    EXPECT_TRUE(controller.IsProjectDirty());
    EXPECT_EQ(1, removed.count()); // the whole list goes without a signal per model
    EXPECT_TRUE(controller.GetNonConVariogramModelIds().isEmpty());
}

TEST(ControllerBase, TemporaryFilesExistWithTheShortPrefixInTheDataFolder)
{
    // Only the first three characters of the prefix are used; the unique part that follows is
    // alphanumeric, so a fourth character that can never appear there shows the cut.
    const QString a = ControllerBase::GetVELTTempFile("TMP_");
    const QString b = ControllerBase::GetVELTTempFile("TMP");
    ASSERT_FALSE(a.isEmpty());
    // Each call creates a file of its own, so the same three-character prefix still gives two
    // names.
    ASSERT_NE(a, b);
    const QFileInfo info(a);
    // The empty file exists as soon as the name is returned. Removing it is up to the caller, as
    // done at the end.
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(0, info.size());
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("TMP")));
    EXPECT_FALSE(info.fileName().contains(QLatin1Char('_')));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".TMP")));
    EXPECT_EQ(QFileInfo(ControllerBase::GetVELTDataPath()).absoluteFilePath(), info.absolutePath());
    QFile::remove(a);
    QFile::remove(b);
}
