#include "HeadlessAPI.h"
#include "TestPaths.h"

#include <QLibrary>
#include <QString>

#include <gtest/gtest.h>

// The probe plug-in is built with the plug-in build function into Methods/ beside the programs and
// uses the data library through the umbrella header only.
TEST(MethodPlugin, ProbeLoadsFromMethodsAndEveryGroupAnswers)
{
    QLibrary plugin(TestPaths::MethodsFolder(QStringLiteral("PluginApiProbe")));
    ASSERT_TRUE(plugin.load()) << plugin.errorString().toStdString();
    using Probe = bool (*)(QString*);
    const auto probe = reinterpret_cast<Probe>(plugin.resolve("ProbePluginAPI"));
    ASSERT_NE(nullptr, probe);
    // Functions it does not mark as entry points stay hidden.
    EXPECT_EQ(nullptr, plugin.resolve("_Z19ProbeInternalHelperv"));

    VELT_InitializeForTesting();
    QString wrong;
    EXPECT_TRUE(probe(&wrong)) << "wrong answers from:\n" << wrong.toStdString();
    VELT_DoneWithTesting();
}
