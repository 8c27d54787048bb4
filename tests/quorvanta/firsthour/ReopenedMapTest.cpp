// A map whose frame the user made narrow, saved and opened again: map and legend would share a
// sliver, the map a few pixels and the legend its title's first letter. It opens at least half as
// wide and high as the workspace, with half of its window for the map and the legend readable.

#include "FirstHourFixture.h"
#include "ReopenedMapChecks.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class ReopenedMap : public FirstHourFixture
{
};

} // namespace

TEST_P(ReopenedMap, ANarrowMapOpensWideEnoughForItsMapAndLegend)
{
    ASSERT_TRUE(ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus")));
    script.On("MNewMapDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "okButton"); });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 10000));
    MMapWindow* map = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    // The frame dragged narrower than the legend was.
    auto* frame = qobject_cast<QMdiSubWindow*>(map->parentWidget());
    ASSERT_TRUE(frame);
    const int legendBefore = map->GetLegendPane()->parentWidget()->width();
    frame->resize(legendBefore * 3 / 4, frame->height());
    QCoreApplication::processEvents();
    ASSERT_LT(map->GetLegendPane()->parentWidget()->width(), legendBefore / 2) << "the legend kept its width";

    const QString project = projects.filePath(QStringLiteral("narrow map.qzp"));
    ASSERT_NO_FATAL_FAILURE(
        SaveCloseAndOpen(project, [&] { script.On("QFileDialog", DialogScript::TypePath(project)); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 20000));
    map = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    ExpectReadableReopenedMap(map, controller->GetWorkspace(), "the narrow map");
    KeepScreenshot(controller->grab().toImage(), QStringLiteral("narrow-map-reopened"));
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, ReopenedMap, ::testing::Values(QSize(1024, 768), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
