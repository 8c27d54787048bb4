/*
 * Runs a GeoEAS import on WindowlessServices and checks what it leaves there: the geography, its
 * datasets, one creation notice, the log line and the dirty flag. The fixture starts the data
 * manager before the services and takes them down in the reverse order, and it collects import
 * warnings in a list. Clearing the services must then remove all of it. A second test shows that a
 * main window cannot be built while the services are installed.
 */
#include "ControllerInterface.h"
#include "ProjectDataStore.h"
#include "ShellApplication.h"
#include "base/WindowlessServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/GeoEasImporter.h"
#include "importers/ImportPrompts.h"
#include "shell/Controller.h"
#include "velt_error.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The program's importers on the services without a main window, as the importers' fuzz harnesses
// and benchmarks run them. The expected objects are the rows the test writes.

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class WindowlessImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only one ProgramServices may exist at a time, so one left over from an earlier test
        // fails here and not in the middle of an import.
        ASSERT_EQ(ProgramServices::Instance(), nullptr);
        const QString cache = ControllerBase::GetVELTDataPath() + QStringLiteral("/.cache");
        ASSERT_TRUE(QDir().mkpath(cache));
        InitializeDataManager(cache, 20971520);
        services = std::make_unique<WindowlessServices>();
        savedWarning = ImportPrompts::warning;
        // The handler is global and captures this fixture, so TearDown has to put the saved one
        // back before the fixture is destroyed.
        ImportPrompts::warning = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
    }

    void TearDown() override
    {
        // The reverse of SetUp: the services go while the data manager still runs.
        services.reset();
        ClearDataManager();
        ImportPrompts::warning = savedWarning;
    }

    QTemporaryDir dir;
    std::unique_ptr<WindowlessServices> services;
    QStringList warnings;
    std::function<void(const QString&, const QString&)> savedWarning;
};

TEST_F(WindowlessImport, AGeoEasFileBecomesAGeographyOfTheServicesWithoutAWindow)
{
    // Constructing the services was enough to install them as the controller that the importers
    // reach.
    EXPECT_EQ(InstalledController(), services.get());
    // Has to listen before the import starts, or the notice would be missed.
    QSignalSpy created(&services->Notices(), &GeographyNotices::NewGeographyCreated);
    QFile file(dir.filePath(QStringLiteral("wells.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A title, the number of columns, one name per line, then the rows. Columns count from 0 in
    // the options, so x is 0 and y is 1.
    file.write("Wells\n3\nx\ny\ndepth\n1,2,10\n3,4,20.5\n5,6,30\n");
    // Closing flushes the buffered text, so the importer finds the whole file on disk.
    file.close();
    GeoEasImporter importer(file.fileName());
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    ImportOptions options;
    options.geographyName = QStringLiteral("wells");
    options.xColumn = 0;
    options.yColumn = 1;
    QList<DatasetGroup> groups;
    QList<DataId> made;
    MGeoVectorData* imported = nullptr;
    ASSERT_TRUE(importer.Import(options, groups, message, made, imported)) << message.toStdString();
    ASSERT_TRUE(imported);
    EXPECT_EQ(services->GetVectorGeography(imported->GetId()), imported);
    EXPECT_EQ(imported->GetObjectCount(), 3u);
    // No groups were asked for, yet three datasets are reported for the file's three columns.
    EXPECT_EQ(made.size(), 3);
    EXPECT_EQ(created.count(), 1);
    EXPECT_TRUE(services->IsProjectDirty());
    EXPECT_TRUE(services->Log().join(QLatin1Char('\n')).contains(QStringLiteral("Imported text file: wells.txt.")))
        << services->Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Controller::Instance(), nullptr);
    // Looks through the real top-level widgets too, since a main window could exist without being
    // the Controller instance.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMainWindow*>(widget), nullptr) << widget->metaObject()->className();

    // A new start leaves nothing of the import, as a new project does.
    QSignalSpy dying(&services->Notices(), &GeographyNotices::GeographyDying);
    // The geography is announced as dying once, and the map, the log and the dirty flag are reset
    // with it.
    services->Clear();
    EXPECT_EQ(dying.count(), 1);
    EXPECT_TRUE(services->GetGeoData().isEmpty());
    EXPECT_TRUE(services->Log().isEmpty());
    EXPECT_FALSE(services->IsProjectDirty());
}

TEST_F(WindowlessImport, AMainWindowBesideTheServicesIsAnInternalError)
{
    try {
        Controller window(QStringList { QStringLiteral("quorvanta") });
        FAIL() << "a main window was built beside the windowless services";
    } catch (const velt_error& error) {
        // The error text starts with the condition that failed, in quotes, which tells this
        // refusal from any other velt_error.
        EXPECT_TRUE(
            QString::fromStdString(error.what()).startsWith(QStringLiteral("\"ProgramServices::Instance() == this\"")))
            << error.what();
    }
    // The failed constructor must not have replaced or unset the services that were there first.
    EXPECT_EQ(ProgramServices::Instance(), services.get());
    EXPECT_EQ(Controller::Instance(), nullptr);
}
} // namespace
