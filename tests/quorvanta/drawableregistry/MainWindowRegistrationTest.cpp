// The main window registers the drawable objects with the geometry library as it starts: before it,
// the library knows no creator for their records; after it, each record comes back as its own class.
// A program of its own, so that no other test has registered them first.

#include "MLine.h"
#include "MPoint.h"
#include "MPolygon.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

std::unique_ptr<TreeObject> Recreated(TreeObject& object)
{
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { object.SaveToStream(out); });
    QDataStream in(bytes);
    return std::unique_ptr<TreeObject>(TreeObject::sCreate(in, 104004));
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
    Start();
    EXPECT_TRUE(dynamic_cast<MPoint*>(Recreated(point).get()));
    EXPECT_TRUE(dynamic_cast<MLine*>(Recreated(line).get()));
    EXPECT_TRUE(dynamic_cast<MPolygon*>(Recreated(polygon).get()));
}
} // namespace
