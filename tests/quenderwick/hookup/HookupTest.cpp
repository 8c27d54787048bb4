// Installing the controller, the testing set-up, and the warning box.
#include "ApplicationAPI.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MersenneTwister.h"
#include "ProjectDataStore.h"
#include "VELT_TestingMode.h"
#include "WidgetApplication.h"
#include "HeadlessAPI.h"
#include "RandomAPI.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

// Font configuration keeps a cache for the life of the process that it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// Test-mode data folders, so the testing set-up stays out of the user's cache.
class TestFolders : public ::testing::Environment
{
public:
    // QStandardPaths test mode redirects the standard writable locations, so it has to be on
    // before anything in the process asks for a data path.
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
};

// GoogleTest sets environments up in the order of registration, and these two initialisers run top
// to bottom, so test mode is on before WidgetApplication is set up. GoogleTest owns both objects
// and deletes them itself.
const auto* const folders = ::testing::AddGlobalTestEnvironment(new TestFolders);
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// Takes n values from the generator shared by the process and so advances it. Two calls give equal
// lists here because the generator is seeded again in between.
std::vector<quint32> Draws(int n)
{
    std::vector<quint32> values;
    for (int i = 0; i < n; ++i)
        values.push_back(MersenneTwisterNext());
    return values;
}

// The seed can't be read back, so it is inferred: two installs within one second must give equal
// draws, and seeding by hand with that second must give them once more.
TEST(Hookup, InstallingSeedsFromTheClockInWholeSeconds)
{
    ControllerBase first;
    ControllerBase second;
    // Retried when the clock turns a second between the two installs.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The two clock readings bracket both installs. If they agree, both installs saw the same
        // second.
        const std::time_t before = std::time(nullptr);
        InitializeCInterface(&first);
        const auto a = Draws(4);
        InitializeCInterface(&second);
        const auto b = Draws(4);
        const std::time_t after = std::time(nullptr);
        if (before != after)
            continue;
        EXPECT_EQ(InstalledController(), &second); // the first one is simply replaced
        EXPECT_EQ(a, b);
        // Going through quint32 keeps the low 32 bits of the time, so a time of 4294967297 (2^32 +
        // 1) would seed with 1.
        VELT_SetRandomSeed(static_cast<int>(static_cast<quint32>(before)));
        EXPECT_EQ(Draws(4), a);
        break;
    }
    // Uninstalled before the two local controllers go out of scope, so that no pointer to them
    // stays installed.
    InitializeCInterface(nullptr);
    EXPECT_EQ(InstalledController(), nullptr);
}

TEST(Hookup, TestingSetUpInstallsAPlainControllerAndTheCacheFolder)
{
    // Tests share one process, so a mode left on by an earlier test would let the IsOn check below
    // pass whatever the set-up did.
    ASSERT_FALSE(VELT_TestingMode::IsOn());
    VELT_InitializeForTesting();
    ControllerBase* controller = InstalledController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(VELT_TestingMode::IsOn());
    EXPECT_TRUE(controller->GetGeoData().isEmpty());
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_TRUE(controller->GetNonConVariogramModelIds().isEmpty());
    const QString cache = ControllerBase::GetVELTDataPath() + "/.cache";
    EXPECT_TRUE(QDir(cache).exists());
    // canonicalPath resolves links and redundant parts, so two spellings of one folder compare
    // equal. It is empty for a missing folder, which is why existence is checked first.
    EXPECT_EQ(QDir(ProjectDataManager().TemporaryFolder()).canonicalPath(), QDir(cache).canonicalPath());
    EXPECT_EQ(ProjectDataManager().CacheBudget(), 10000000); // ten million, not 10 MiB
    // The store works in its new folder.
    const int block = SaveDataBlock(QByteArray("abc"));
    QByteArray back;
    EXPECT_TRUE(ReadDataBlock(block, back));
    EXPECT_EQ(back, QByteArray("abc"));

    // Every request gives the plain controller's neutral answer.
    QVector<MethodParameter> parameters(1);
    // Starts empty, so the check after the failed execution shows that nothing was written to it.
    MethodReport report;
    EXPECT_EQ(VELT_ShowMethod(1, "Moran", parameters), -1);
    EXPECT_FALSE(VELT_ExecuteMethod(1, "Moran", parameters, report));
    EXPECT_TRUE(report.datasetIds.isEmpty() && report.otherIds.isEmpty() && report.text.isEmpty());
    EXPECT_TRUE(VELT_GetMethodName(1, "Moran").isEmpty());
    EXPECT_TRUE(VELT_GetInvocationString(1, "Moran", parameters).isEmpty());
    EXPECT_EQ(VELT_DisplayMap(1, 0, "m", ColorSchemeInfo(), ColorSchemeInfo(), SymbolSchemeInfo()), -1);
    EXPECT_FALSE(VELT_DisplayMapLayer(0, 1, ColorSchemeInfo(), ColorSchemeInfo(), SymbolSchemeInfo()));
    EXPECT_EQ(VELT_DisplayScatterplot(1, 2, 0, "s", ColorSchemeInfo(), nullptr, nullptr), -1);
    EXPECT_EQ(VELT_DisplayBoxplot(1, 0, "b"), -1);
    EXPECT_EQ(VELT_DisplayHistogram(1, 0, "h"), -1);
    EXPECT_EQ(VELT_DisplayTimePlot(1, "t"), -1);
    // This request hands the given name back, where the other text requests above answer with an
    // empty string.
    EXPECT_EQ(VELT_GetUniqueGeographyName("Counties"), "Counties");
    // The next three requests return nothing, so the check is that they come back at all.
    VELT_AddToLog("%d", 1);
    VELT_TimeSyncWindows({ 1, 2 }, 0);
    VELT_ShowVariogramModelDialog("v", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false);
    // A box would block here: testing mode shows nothing.
    VELT_ShowWarningDialog("Warning", "not shown");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    VELT_DoneWithTesting();
    EXPECT_EQ(InstalledController(), nullptr);
    EXPECT_FALSE(VELT_TestingMode::IsOn());
    // The data store outlives the test and was given a new folder and budget by the set-up, so the
    // tests that run the set-up end with this call.
    ResetDataManager();
}

// Set-ups are not counted: one teardown is enough after two of them.
TEST(Hookup, RepeatedTestingSetUpReplacesItsOwnController)
{
    VELT_InitializeForTesting();
    VELT_InitializeForTesting(); // the first controller is deleted, not leaked (LSan)
    EXPECT_NE(InstalledController(), nullptr);
    VELT_DoneWithTesting();
    EXPECT_EQ(InstalledController(), nullptr);
    ResetDataManager();
}

TEST(Hookup, TestingTeardownLeavesAHostControllerAlone)
{
    VELT_InitializeForTesting();
    ControllerBase host;
    InitializeCInterface(&host);
    VELT_DoneWithTesting(); // deleting the host's controller would be a double free at scope end
    EXPECT_EQ(InstalledController(), nullptr);
    EXPECT_FALSE(VELT_TestingMode::IsOn());
    ResetDataManager();
}

// The warning call blocks until its box is closed, so the box is inspected from a timer callback
// and the copied values are compared after the call returns.
TEST(Hookup, WarningOutsideTestingModeIsAModalBoxWithOneOkButton)
{
    ASSERT_FALSE(VELT_TestingMode::IsOn());
    QString title;
    QString text;
    // The start values of buttons, modal and hasParent are the opposite of what is expected, so
    // the checks fail if the callback never reaches the box.
    int buttons = -1;
    bool modal = false;
    bool hasParent = true;
    // Has to be queued before the box opens. The timer fires once an event loop runs, which is the
    // loop of the box itself.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        modal = box->isModal();
        hasParent = box->parentWidget() != nullptr;
        // Closes the box and so lets the blocked call return. It comes last because the box should
        // not be read after that.
        box->button(QMessageBox::Ok)->click();
    });
    VELT_ShowWarningDialog("Rates", "The base dataset has zeros.");
    EXPECT_EQ(title, "Rates");
    EXPECT_EQ(text, "The base dataset has zeros.");
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(hasParent);
}

} // namespace
