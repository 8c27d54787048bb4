// The line of one object in a time plot of older projects: its record (a line's record followed by
// its own colour and pen style), the registered creator, records of other classes and cut short,
// how it takes its look from its layer, and drawing into a device area.

#include "AssertionText.h"
#include "Canvas.h"
#include "MAttributes.h"
#include "ShellApplication.h"
#include "StreamBytes.h"
#include "layers/DrawableObjectTypes.h"
#include "layers/LayerLook.h"
#include "layers/MTimePlotLine.h"
#include "layers/WorldToPixelMapping.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Registered during static initialization, ahead of main. Google Test owns the environment from
// then on.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kVersion = 104004;
// Differs from both the scheme colour of the fixture and the default black, so a check against it
// shows where a line's colour came from.
const QColor kOwn(20, 160, 40);
// Two parts of unequal length, two and three points, so that a mistake in the part boundaries
// would show.
const QList<QVector<QPointF>> kParts = { { { 0, 0 }, { 10, 10 } }, { { 2, 8 }, { 4, 8 }, { 6, 9 } } };

QByteArray Saved(TreeObject& object)
{
    return StreamBytes([&](QDataStream& out) { object.SaveToStream(out); });
}

// Returns the base type and leaves the cast to the caller, who can also ignore the object and look
// only at how the stream ended. The status is copied out even if the object was read incompletely.
std::unique_ptr<TreeObject> Created(const QByteArray& bytes, QDataStream::Status* status = nullptr)
{
    DrawableObjectTypes::Register();
    QDataStream in(bytes);
    std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, kVersion));
    if (status)
        *status = in.status();
    return object;
}

TEST(TimePlotLineRecord, IsALinesRecordUnderItsOwnTagFollowedByItsColourAndPenStyle)
{
    EXPECT_EQ(0x74706C6E, MTimePlotLine::objectId);
    MTimePlotLine line(kParts, TimeStamp(3, 9, true, false), kOwn, int(Qt::DashLine));
    MLine plain(kParts, TimeStamp(3, 9, true, false));
    // mid(4) drops the plain line's tag so that this class's tag can take its place. The rest
    // agrees because both lines have the same parts and stamp, and neither has been mapped or
    // given a look. The own colour goes through Qt's QColor operator, unlike the attribute
    // colours, which are stored as plain ARGB.
    const QByteArray expected = QByteArray::fromHex("6e6c7074") + Saved(plain).mid(4)
                                + StreamBytes([](QDataStream& out) { out << kOwn << qint32(Qt::DashLine); });
    line.SetDirty(true);
    EXPECT_EQ(Saved(line).toHex().toStdString(), expected.toHex().toStdString());
    EXPECT_FALSE(line.IsDirty());
}

TEST(TimePlotLineRecord, ComesBackThroughItsCreator)
{
    MTimePlotLine line(kParts, TimeStamp(4), kOwn, int(Qt::DotLine));
    // Gives the pixel parts real values before saving, for example (10, 10) becomes (100, 0), so
    // that comparing them after the round trip means something.
    line.TransformToView(WorldToPixelMapping(Rect2D { 0, 10, 0, 10 }, QRectF(0, 0, 100, 100)));
    std::unique_ptr<TreeObject> object = Created(Saved(line));
    auto* line2 = dynamic_cast<MTimePlotLine*>(object.get());
    ASSERT_TRUE(line2);
    EXPECT_EQ(line2->GetVertices(), line.GetVertices());
    EXPECT_EQ(line2->GetPixelParts(), line.GetPixelParts());
    EXPECT_EQ(line2->GetTimeStamp(), line.GetTimeStamp());
    EXPECT_EQ(line2->GetOwnColor(), kOwn);
    EXPECT_EQ(line2->GetOwnPenStyle(), int(Qt::DotLine));
    EXPECT_EQ(Saved(*line2), Saved(line));
}

TEST(TimePlotLineRecord, APlainLinesRecordIsRefused)
{
    MLine plain(kParts, TimeStamp(0));
    const QByteArray bytes = Saved(plain);
    // Makes sure the bytes really carry the plain line's tag, so that the assertion below is
    // caused by the tag and not by some other difference.
    ASSERT_EQ(bytes.left(4).toHex().toStdString(), "6e696c6d");
    MTimePlotLine line(kParts, TimeStamp(0), kOwn, 1);
    EXPECT_EQ(AssertionCondition([&] {
                  QDataStream in(bytes);
                  line.RestoreFromStream(in, kVersion);
              }),
              "objectType == MTimePlotLine::objectId");
}

TEST(TimePlotLineRecord, ARecordCutShortFailsTheStream)
{
    MTimePlotLine line(kParts, TimeStamp(1, 2, true, true), kOwn, int(Qt::DashLine));
    const QByteArray bytes = Saved(line);
    // Starts at 4 so that the tag is complete and the creator is found. Cuts in the last bytes
    // matter too: there the line part is whole and only the own colour or pen style is missing.
    for (int length = 4; length < bytes.size(); ++length) {
        QDataStream::Status status = QDataStream::Ok;
        Created(bytes.left(length), &status);
        EXPECT_NE(QDataStream::Ok, status) << length;
    }
    // Starts from a failure value, just as the loop starts from Ok, so a status that Created did
    // not set would fail the check in both places.
    QDataStream::Status status = QDataStream::ReadPastEnd;
    Created(bytes, &status);
    EXPECT_EQ(QDataStream::Ok, status);
}

TEST(TimePlotLineCopy, KeepsPartsStampColourAndStyleWithTheLookOfANewLine)
{
    MTimePlotLine line(kParts, TimeStamp(5, 7, false, true), kOwn, int(Qt::DashDotLine));
    // Puts the own colour into the line's attributes, so they differ from the defaults. The last
    // check can then show that Copy leaves the current look behind.
    line.UpdateAttributes(LayerLook(), nullptr, 0, 0, 0, false);
    std::unique_ptr<TreeObject> copy(line.Copy());
    auto* line2 = dynamic_cast<MTimePlotLine*>(copy.get());
    ASSERT_TRUE(line2);
    EXPECT_EQ(line2->GetVertices(), kParts);
    EXPECT_EQ(line2->GetTimeStamp(), TimeStamp(5, 7, false, true));
    EXPECT_EQ(line2->GetOwnColor(), kOwn);
    EXPECT_EQ(line2->GetOwnPenStyle(), int(Qt::DashDotLine));
    EXPECT_EQ(line2->GetAttributes(), MObjectAttributes());
}

// Object 0 shown, object 1 shown and selected, object 2 not shown.
class TimePlotLineLook : public ::testing::Test
{
protected:
    // Three objects with two attribute rows: row 0 says what is shown, row 1 what is selected. The
    // look holds plain pointers to the schemes, so these are members of the fixture and live as
    // long as it does.
    TimePlotLineLook() : attributes(3)
    {
        for (int layer = 0; layer < 2; ++layer)
            attributes.AddAttribute();
        attributes.SetAttribute(0, 0, true);
        attributes.SetAttribute(0, 1, true);
        attributes.SetAttribute(1, 1, true);
        look.mLineColorScheme = &lineColour;
        look.mLineWidthScheme = &width;
    }

    MAttributes attributes;
    // Red and dotted, unlike the line's own green dashes; neither value may turn up in the
    // results.
    MLayerColorScheme lineColour { new MSingleColorScheme(QColor(200, 10, 10), Qt::SolidPattern, Qt::DotLine),
                                   DataId(-1) };
    // Width 4 differs from the selection width of 2, so the resulting width tells which source was
    // used.
    MLayerSizeScheme width { new MSingleSizeScheme(4), DataId(-1), false };
    LayerLook look;
    MTimePlotLine line { kParts, TimeStamp(0), kOwn, int(Qt::DashLine) };
};

TEST_F(TimePlotLineLook, SelectionColourAndWidthOrOwnColourStyleAndSchemeWidth)
{
    struct Case
    {
        const char* what;
        int object;
        bool selectionColour;
        bool selectionWidth;
        QColor colour;
        int style;
        int width;
    };
    const QColor selected = look.mSelectedOutlineColor;
    // The two switches act separately: the colour switch also decides the pen style, solid or the
    // line's own, while the width switch decides only between 2 and the scheme's 4. For an
    // unselected object both are on and neither has an effect.
    const Case cases[] = {
        { "selected, drawn solid in the selection colour and width", 1, true, true, selected, int(Qt::SolidLine), 2 },
        { "selected without selection colour: its own, the selection width", 1, false, true, kOwn, int(Qt::DashLine),
          2 },
        { "selected without selection width: the scheme's", 1, true, false, selected, int(Qt::SolidLine), 4 },
        { "not selected: its own colour and style despite the colour scheme", 0, true, true, kOwn, int(Qt::DashLine),
          4 },
    };
    for (const Case& c : cases) {
        // The look is shared by the cases, so both switches are set on each pass; otherwise a case
        // would inherit them from the one before.
        look.mUseSelectedOutlineColor = c.selectionColour;
        look.mUseSelectedLineWidth = c.selectionWidth;
        EXPECT_TRUE(line.UpdateAttributes(look, &attributes, 0, c.object, 0, true)) << c.what;
        EXPECT_EQ(line.GetAttributes().mLineColor, c.colour) << c.what;
        EXPECT_EQ(line.GetAttributes().mLineStyle, c.style) << c.what;
        EXPECT_EQ(line.GetAttributes().mLineWidth, c.width) << c.what;
    }
}

TEST_F(TimePlotLineLook, DirtyExactlyWhenTheLookChanged)
{
    // The first update brings in the look and may mark the line dirty. Only after the flag is
    // cleared does a second, identical update show that no change means no dirt.
    line.UpdateAttributes(look, &attributes, 0, 0, 0, true);
    line.SetDirty(false);
    line.UpdateAttributes(look, &attributes, 0, 0, 0, true);
    EXPECT_FALSE(line.IsDirty()) << "nothing changed";

    // Has to live until the last update of the test, because the look keeps only its address.
    MLayerSizeScheme wider { new MSingleSizeScheme(6), DataId(-1), false };
    look.mLineWidthScheme = &wider;
    line.UpdateAttributes(look, &attributes, 0, 0, 0, true);
    EXPECT_EQ(line.GetAttributes().mLineWidth, 6);
    EXPECT_TRUE(line.IsDirty()) << "only the width changed";

    // An object that is not shown keeps its look when only shown objects are updated.
    line.SetDirty(false);
    const MObjectAttributes before = line.GetAttributes();
    // Object 2 is not shown and the last argument limits the update to shown objects. The call
    // still returns true, but leaves both the look and the dirty flag untouched.
    EXPECT_TRUE(line.UpdateAttributes(look, &attributes, 0, 2, 0, true));
    EXPECT_EQ(line.GetAttributes(), before);
    EXPECT_FALSE(line.IsDirty());
    line.UpdateAttributes(look, &attributes, 0, 1, 0, false);
    EXPECT_TRUE(line.IsDirty());
}

TEST(TimePlotLineDrawing, IntoADeviceAreaAndBackAsItWas)
{
    MTimePlotLine line({ { { 0, 0 }, { 10, 10 } } }, TimeStamp(0), kOwn, int(Qt::SolidLine));
    // Without this the line would still have the default attributes and would not be drawn in
    // kOwn.
    line.UpdateAttributes(LayerLook(), nullptr, 0, 0, 0, false);
    line.TransformToView(WorldToPixelMapping(Rect2D { 0, 100, 0, 100 }, QRectF(0, 0, 100, 100)));
    line.SetDirty(false);
    const QList<QPolygonF> parts = line.GetPixelParts();
    const QRectF rect = line.GetRect();
    ASSERT_EQ(parts, QList<QPolygonF>() << (QPolygonF() << QPointF(0, 100) << QPointF(10, 90)));

    // World 0..10 over the device area from (20, 20) to (69, 69): the diagonal of the area.
    const QImage inArea = Paint([&](QPainter& painter) {
        // The area gets a mapping of its own for this call only: world (5, 5) falls near pixel
        // (45, 45), whereas the stored mapping puts it at (5, 95), which must stay white.
        // Afterwards the pixel parts, the rectangle and the dirty flag must be as before, since
        // the normal view still relies on them.
        line.PaintInRect(&painter, Rect2D { 0, 10, 0, 10 }, QRect(20, 20, 50, 50));
    });
    EXPECT_TRUE(Near(inArea, 45, 45, kOwn));
    EXPECT_TRUE(Near(inArea, 22, 68, kOwn));
    EXPECT_EQ(At(inArea, 5, 95), kWhite);
    EXPECT_EQ(line.GetPixelParts(), parts);
    EXPECT_EQ(line.GetRect(), rect);
    EXPECT_FALSE(line.IsDirty());

    // An area that is not valid draws the parts as they were last mapped.
    const QImage invalid = Paint([&](QPainter& painter) {
        // The negative width and height make the QRect invalid, so no new mapping is made and the
        // two probes swap: colour near (5, 95), white at (45, 45).
        line.PaintInRect(&painter, Rect2D { 0, 10, 0, 10 }, QRect(20, 20, -5, -5));
    });
    EXPECT_TRUE(Near(invalid, 5, 95, kOwn));
    EXPECT_EQ(At(invalid, 45, 45), kWhite);
    EXPECT_EQ(line.GetPixelParts(), parts);
}

} // namespace
