// Drawable objects built into a geometry store, written to a file and read back: the geometry library
// recreates each object through the creator registered under its type tag.

#include "BinRecord.h"
#include "GeographyFixtures.h"
#include "ShellApplication.h"
#include "layers/DrawableObjectTypes.h"
#include "layers/LayerLook.h"
#include "layers/MBinPolygon.h"
#include "layers/MLine.h"
#include "layers/MPoint.h"
#include "layers/MPolygon.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {
// GoogleTest takes ownership of the environment, so nothing here deletes it; registering it at
// namespace scope puts it in place before the tests run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Decodes the hand-written record instead of constructing a cell, so the creators must be
// registered before the call. The caller takes the raw pointer and checks it for null.
TreeObject* StoredBin()
{
    const QByteArray bytes = BinRecord();
    QDataStream in(bytes);
    return TreeObject::sCreate(in, HilbertTree::kObjectStreamVersion);
}

TEST(GeometryStore, RegisteredObjectsComeBackAsTheirOwnClasses)
{
    DrawableObjectTypes::Register();
    LayerLook look;
    // The look has no symbol scheme, so the point takes this missing symbol. Being different from
    // the default 20, a 13 after reading shows that the attributes were stored too.
    look.mMissingPointSymbol = 13;
    auto* point = new MPoint(TimeStamp(5), 1, 2);
    point->UpdateAttributes(look, nullptr, 0, 0, 0, false);
    auto* line = new MLine({ { { 0, 0 }, { 5, 5 } } }, TimeStamp(10, 20, true, false));
    // The second ring runs clockwise: at its leftmost vertex (3, 3), (-4, 0) x (-4, 4) = -16,
    // which makes it a hole.
    auto* polygon = new MPolygon({ QPolygonF({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }),
                                   QPolygonF({ { 3, 3 }, { 3, 7 }, { 7, 7 }, { 7, 3 } }) },
                                 TimeStamp(30));
    TreeObject* bin = StoredBin();
    ASSERT_TRUE(bin);

    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("drawables.geo")).toStdString();
    {
        // The inner scope ends the builder's life before the file is opened for reading.
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        ASSERT_TRUE(builder.CreateChain({ point }, { timeRange(5, 5, true, true) }, 1));
        ASSERT_TRUE(builder.CreateChain({ line }, { timeRange(10, 20, true, false) }, 2));
        ASSERT_TRUE(builder.CreateChain({ polygon }, { timeRange(30, 30, true, true) }, 3));
        ASSERT_TRUE(builder.CreateChain({ bin }, { timeRange(40, 50, true, true) }, 4));
        ASSERT_TRUE(builder.Finish(path.c_str(), nullptr)) << Kestrels::KRError();
    }
    std::unique_ptr<Kestrels> store = OpenGeography<Kestrels>(path);
    ASSERT_EQ(store->GetChainCount(), 4);
    const HilbertTree* tree = store->GetRTree();
    ASSERT_TRUE(tree);

    std::map<std::string, int> found;
    for (int id : tree->GetAllRecordIds()) {
        // The object is reached through the loader, so its pointer is used only within this pass
        // of the loop.
        HilbertTreeRecordLoader loan(tree, id);
        const TreeObject* object = loan.GetTreeObject();
        if (const auto* p = dynamic_cast<const MPoint*>(object)) {
            ++found["point"];
            EXPECT_EQ(QPointF(*p), QPointF(1, 2));
            EXPECT_EQ(p->GetAttributes().mSymbol, 13);
            EXPECT_EQ(p->GetTimeStamp(), TimeStamp(5));
        } else if (const auto* l = dynamic_cast<const MLine*>(object)) {
            ++found["line"];
            EXPECT_EQ(l->GetVertices(), QList<QVector<QPointF>>({ { { 0, 0 }, { 5, 5 } } }));
            EXPECT_EQ(l->GetTimeStamp(), TimeStamp(10, 20, true, false));
        } else if (const auto* b = dynamic_cast<const MBinPolygon*>(object)) {
            // Cells are tested ahead of plain polygons, because a cell that is also an MPolygon
            // would otherwise be counted there.
            ++found["bin"];
            EXPECT_EQ(b->mIntList, QVector<int>({ 7, -8, 9 }));
        } else if (const auto* g = dynamic_cast<const MPolygon*>(object)) {
            ++found["polygon"];
            EXPECT_EQ(g->GetVertices().size(), 2);
            EXPECT_TRUE(MPolygon::IsHole(g->GetVertices()[1]));
        }
    }
    // Comparing the whole map catches a lost or doubled object, and also one that came back as
    // another class and so matched no branch or the wrong one.
    EXPECT_EQ(found, (std::map<std::string, int> { { "bin", 1 }, { "line", 1 }, { "point", 1 }, { "polygon", 1 } }));
}
} // namespace
