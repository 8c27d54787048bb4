// What the main window keeps of a plug-in's texts once the plug-in is unloaded: a plug-in's literal
// keeps its characters in the plug-in's image, which goes with the library, so a text kept after it
// must be a copy of the program's own.

#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "methods/MethodsInterface.h"

#include <QLibrary>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using UnloadedPluginText = ShellFixture;

} // namespace

// The main window closes its log view, then unloads its plug-ins; a plug-in that logs from its
// UninitializeDLL adds a line that the window keeps until it has gone itself, after the library.
TEST_F(UnloadedPluginText, ALineAPluginLogsAsItIsUnloadedOutlivesTheLibrary)
{
    Start();
    MethodsInterface* methods = controller->GetMethodsInterface();
    methods->ScanPlugins(TestPaths::LonePluginFolder(QStringLiteral("Farewell")));
    ASSERT_EQ(methods->GetStatsModules().keys(), QStringList { QStringLiteral("Farewell") });
    const QString library = methods->GetStatsModules().first()->fileName();

    // Read in the unmapped image, the kept line would end the test program here.
    controller.reset();
    EXPECT_FALSE(QLibrary(library).isLoaded());
}
