// The main window registers the drawable objects with the geometry library, and the creators of the
// view records, as it starts: before it, neither is known; after it, each record comes back as its
// own class, a map window also from the tag of earlier versions. A program of its own, so that no
// other test has registered them first.

#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StreamBytes.h"
#include "base/MSerial.h"
#include "frames/MLayerCanvas.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "layers/MLine.h"
#include "layers/MMapLayer.h"
#include "layers/MPoint.h"
#include "layers/MPolygon.h"
#include "map/MMapStackWindow.h"
#include "map/MMapWindow.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MPCPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "tables/MAbstractTableView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

std::unique_ptr<TreeObject> Recreated(TreeObject& object)
{
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { object.SaveToStream(out); });
    QDataStream in(bytes);
    return std::unique_ptr<TreeObject>(TreeObject::sCreate(in, 104004));
}

// The object the registry makes for the tag, or null when the tag is not known.
std::unique_ptr<MSerial> Made(const char (&tag)[5])
{
    const MSerialCreator creator = serialCreators().value(MSerial::Tag(tag), nullptr);
    return std::unique_ptr<MSerial>(creator ? creator() : nullptr);
}

class MainWindowRegistration : public ShellFixture
{
};

TEST_F(MainWindowRegistration, DrawableObjectsAreKnownOnceTheWindowIsMade)
{
    MPoint point(TimeStamp(1), 2, 3);
    MLine line({ { { 0, 0 }, { 1, 1 } } }, TimeStamp(1));
    MPolygon polygon({ QPolygonF({ { 0, 0 }, { 1, 0 }, { 0, 1 } }) }, TimeStamp(1));
    EXPECT_FALSE(Recreated(point));
    for (const int tag : { MSerial::Tag("mapw"), MSerial::Tag("mapv"), MSerial::Tag("tabl"), MSerial::Tag("mpsk"),
                           MSerial::Tag("lcnv"), MSerial::Tag("mplr"), MSerial::Tag("tmgw"), MSerial::Tag("tmgf"),
                           MSerial::Tag("hswd"), MSerial::Tag("hsvw"), MSerial::Tag("angw"), MSerial::Tag("grph") })
        EXPECT_FALSE(serialCreators().contains(tag)) << std::hex << tag;
    Start();
    EXPECT_TRUE(dynamic_cast<MPoint*>(Recreated(point).get()));
    EXPECT_TRUE(dynamic_cast<MLine*>(Recreated(line).get()));
    EXPECT_TRUE(dynamic_cast<MPolygon*>(Recreated(polygon).get()));

    EXPECT_TRUE(dynamic_cast<MMapWindow*>(Made("mapw").get()));
    EXPECT_TRUE(dynamic_cast<MMapWindow*>(Made("mapv").get()));
    EXPECT_TRUE(dynamic_cast<MAbstractTableView*>(Made("tabl").get()));
    EXPECT_TRUE(dynamic_cast<MMapStackWindow*>(Made("mpsk").get()));
    EXPECT_TRUE(dynamic_cast<MLayerCanvas*>(Made("lcnv").get()));
    EXPECT_TRUE(dynamic_cast<MMapLayer*>(Made("mplr").get()));
    EXPECT_TRUE(dynamic_cast<MGraphWindow*>(Made("tmgw").get()));
    EXPECT_TRUE(dynamic_cast<MGraphWindow*>(Made("tmgf").get()));
    EXPECT_TRUE(dynamic_cast<MHistogramWidget*>(Made("hswd").get()));
    EXPECT_TRUE(dynamic_cast<MHistogramWidget*>(Made("hsvw").get()));
    EXPECT_TRUE(dynamic_cast<MAnimatedGraphWindow*>(Made("angw").get()));
    EXPECT_TRUE(dynamic_cast<MAnimatedGraphWindow*>(Made("grph").get()));
    EXPECT_TRUE(dynamic_cast<M2TimeScatterPlotWidget*>(Made("tspw").get()));
    EXPECT_TRUE(dynamic_cast<M2TimeScatterPlotWidget*>(Made("tspv").get()));
    EXPECT_TRUE(dynamic_cast<MTimePlotWidget*>(Made("tpwd").get()));
    EXPECT_TRUE(dynamic_cast<MTimePlotWidget*>(Made("tpvw").get()));
    EXPECT_TRUE(dynamic_cast<MPCPlotWidget*>(Made("pcwd").get()));
    EXPECT_TRUE(dynamic_cast<MPCPlotWidget*>(Made("pcvw").get()));
    // Kinds this version has no class for stay unknown, so a project skips their records.
    EXPECT_FALSE(Made("rdgp"));
}
} // namespace
