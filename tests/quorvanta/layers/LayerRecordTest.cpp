// The layer base's project record: the current layout round trip, the older layouts read from
// bytes composed here field by field after the record table (one fixture per version gate), the
// colour rule of Qt 3 streams, and damaged records.

#include "LoadingVersionScope.h"
#include "OldLayerRecords.h"
#include "ProbeLayer.h"
#include "StreamBytes.h"
#include "../schemes/SchemeData.h"

#include "schemes/MSimpleLabelScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "VersionNumbers.h"
#include "ShellApplication.h"
#include "velt_error.h"

#include <QBuffer>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Returns -1 when there is no scheme object or when it is of another kind, since dynamic_cast
// gives null for both. None of the sizes expected below is -1.
int SizeOf(const MLayerSizeScheme& scheme)
{
    auto* single = dynamic_cast<MSingleSizeScheme*>(scheme.GetScheme());
    return single ? single->GetSize() : -1;
}

// Item 0 is enough, because the schemes compared here have one colour. GetColor also fills a brush
// and a pen, which are dropped.
QColor ColorOf(const MLayerColorScheme& scheme)
{
    QColor color;
    int brush = 0, pen = 0;
    scheme.GetColor(0, &color, &brush, &pen);
    return color;
}

// Reads a record as if it came from a project of the given version. The scope has to be built
// before Restore and stay alive through it, because the reader picks its layout by that version.
// The two checks complement each other: the status catches a reader that takes too many bytes,
// atEnd one that takes too few. After an expected failure the position means nothing, so atEnd is
// skipped.
void Restore(ProbeLayer& layer, const QByteArray& bytes, int version, QDataStream::Status expected = QDataStream::Ok)
{
    LoadingVersionScope scope(version);
    QDataStream in(bytes);
    layer.Restore(in);
    EXPECT_EQ(in.status(), expected);
    if (expected == QDataStream::Ok) {
        EXPECT_TRUE(in.atEnd()) << "the record was not read to its end";
    }
}

} // namespace

// One old layout to test: the project version that selects the field order, and the kind of layer
// stored in it.
struct OldLayout
{
    int version;
    // 0 is a point layer, 1 lines and 2 polygons. The kind matters because it decides which of the
    // two size records is kept.
    int type;
};

class OldLayerRecordTest : public ::testing::TestWithParam<OldLayout>
{
};

// One fixture per gate: 111000 (type after the selection method, name at the end, the dropped
// colour binding), 150000 (no labels), 190000 (labels), 201020 (name typed by the user), 300000
// (the current order), 306014 (weight set), 400021 (item rectangle).
INSTANTIATE_TEST_SUITE_P(Gates, OldLayerRecordTest,
                         ::testing::Values(OldLayout { 111000, 0 }, OldLayout { 111000, 2 }, OldLayout { 150000, 0 },
                                           OldLayout { 150000, 1 }, OldLayout { 190000, 0 }, OldLayout { 201020, 2 },
                                           OldLayout { 300000, 0 }, OldLayout { 300000, 2 }, OldLayout { 306014, 1 },
                                           OldLayout { 400021, 0 }));

// The same record content is expected for every version, and a comparison with v decides whether a
// field must hold the stored value or the layer's default. The stored look values differ from the
// defaults, so a skipped field cannot pass by accident: the symbol is 11 when stored and 20 by
// default.
TEST_P(OldLayerRecordTest, RestoresEveryFieldItsLayoutHolds)
{
    const auto [v, type] = GetParam();
    ProbeLayer layer(type);
    Restore(layer, OldLayerRecord(v, type), v);

    EXPECT_EQ(layer.GetLayerType(), type);
    EXPECT_EQ(layer.GetName(), "Wells");
    EXPECT_FALSE(layer.IsVisible());
    // 190000 lies below this gate and expects false; 201020 lies above it and expects true.
    EXPECT_EQ(layer.IsNameSetByUser(), v >= 201013);
    // The rectangle and the item selection mode arrive together. 306014 still gives the empty
    // rectangle and mode 3, while 400021 gives the stored values.
    EXPECT_EQ(layer.GetItemRect(), v >= 400000 ? QRectF(1, 2, 3, 4) : QRectF(0, 0, 0, 0));
    EXPECT_EQ(layer.GetItemSelectionMode(), v >= 400000 ? 1 : 3);
    EXPECT_EQ(ColorOf(layer.GetFillColorScheme()), QColor(Qt::green));
    EXPECT_EQ(layer.GetLineColorScheme().GetScheme(), nullptr);
    // A point layer keeps the point size (the second record), the others the line width (the first).
    if (type == 0) {
        EXPECT_EQ(SizeOf(layer.GetPointSizeScheme()), 7);
        EXPECT_EQ(layer.GetLineWidthScheme().GetScheme(), nullptr);
    } else {
        EXPECT_EQ(SizeOf(layer.GetLineWidthScheme()), 3);
        EXPECT_EQ(layer.GetPointSizeScheme().GetScheme(), nullptr);
    }
    auto* symbol = dynamic_cast<MSingleSymbolScheme*>(layer.GetSymbolScheme().GetScheme());
    // An ASSERT, because the pointer is dereferenced next and a failed EXPECT would carry on into
    // a null access.
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetSymbol(), 12);
    auto* label = dynamic_cast<MSimpleLabelScheme*>(layer.GetLabelScheme().GetScheme());
    ASSERT_NE(label, nullptr) << "projects before labels get a simple label scheme";
    // The 111000 and 150000 layouts hold no label text, so the text must be that of a freshly
    // built scheme. From 190000 on it is the stored one.
    EXPECT_EQ(label->GetMissingText(), v >= 180000 ? "n/a" : MSimpleLabelScheme().GetMissingText());
    EXPECT_EQ(layer.GetLabelScheme().GetDataId(), -1);

    EXPECT_EQ(layer.GetSelectionMethod(), 2);
    EXPECT_EQ(layer.GetSelectedOutlineColor(), QColor(Qt::red));
    EXPECT_EQ(layer.GetSelectedFillColor(), QColor(Qt::blue));
    EXPECT_EQ(layer.GetSelectedFillStyle(), 3);
    EXPECT_TRUE(layer.GetUseSelectedFillColor());
    EXPECT_FALSE(layer.GetUseSelectedOutlineColor());
    EXPECT_FALSE(layer.GetUseSelectedLineWidth());
    EXPECT_TRUE(layer.GetUseSelectedPointSize());
    EXPECT_EQ(layer.GetSelectedPointSize(), 9);
    EXPECT_EQ(layer.GetSelectedLineWidth(), 4);
    EXPECT_EQ(layer.GetMissingFillColor(), QColor(1, 2, 3));
    EXPECT_EQ(layer.GetMissingFillStyle(), 7);
    EXPECT_TRUE(layer.GetHideMissingObjects());
    // Of the versions tested, 111000 alone falls below this gate. Its layer keeps the default
    // grey, symbol 20 and unlinked attributes.
    if (v >= 112000) {
        EXPECT_EQ(layer.GetMissingLineColor(), QColor(4, 5, 6));
        EXPECT_EQ(layer.GetMissingLineStyle(), 2);
        EXPECT_EQ(layer.GetMissingLineWidth(), 3);
        EXPECT_EQ(layer.GetMissingPointSize(), 8);
        EXPECT_EQ(layer.GetMissingPointSymbol(), 11);
        EXPECT_TRUE(layer.GetLinkMissingAttributes());
    } else {
        EXPECT_EQ(layer.GetMissingLineColor(), QColor(100, 100, 100));
        EXPECT_EQ(layer.GetMissingPointSymbol(), 20);
        EXPECT_FALSE(layer.GetLinkMissingAttributes());
    }
    // 201020 already stores whether the user set the name but still falls below this gate, so the
    // raster fields are first expected at 300000.
    if (v >= 201029) {
        EXPECT_EQ(ColorOf(layer.GetRasterColorScheme()), QColor(Qt::cyan));
        EXPECT_EQ(layer.GetSelectedRasterColor(), QColor(Qt::magenta));
        EXPECT_EQ(layer.GetMissingRasterColor(), QColor(Qt::yellow));
    } else {
        EXPECT_EQ(layer.GetRasterColorScheme().GetScheme(), nullptr);
        EXPECT_EQ(layer.GetMissingRasterColor(), QColor(Qt::white));
    }
    // 306014 sits exactly on the gate, which checks that the comparison includes the version
    // itself.
    EXPECT_EQ(layer.GetUseSelectedObjectWeightSet(), v >= 306014);
    EXPECT_EQ(layer.GetSelectedObjectWeightSetId(), v >= 306014 ? 5 : -1);
}

// At 150000 the other kinds have no raster fields, but a raster layer stores them in place of the
// vector part. The fill scheme must therefore stay empty although the raster colours are read.
TEST(LayerRecord, OlderRasterLayerReadsOnlyItsRasterPart)
{
    ProbeLayer layer(MLayer::Raster);
    Restore(layer, OldLayerRecord(150000, 3), 150000);
    EXPECT_EQ(layer.GetName(), "Wells");
    EXPECT_EQ(ColorOf(layer.GetRasterColorScheme()), QColor(Qt::cyan));
    EXPECT_EQ(layer.GetSelectedRasterColor(), QColor(Qt::magenta));
    EXPECT_EQ(layer.GetMissingRasterColor(), QColor(Qt::yellow));
    EXPECT_EQ(layer.GetFillColorScheme().GetScheme(), nullptr);
}

// Restoring passes every scheme through its setter: cached, loaded and announced as a choice.
TEST(LayerRecord, RestoredSchemesGoThroughTheirSetters)
{
    // The layer is built as a line layer to match type 1 in the record below.
    ProbeLayer layer(MLayer::Lines);
    Restore(layer, OldLayerRecord(300000, 1), 300000);
    // There are seven scheme setters, and a line layer drops the point size record, so six
    // announcements remain: fill, line, width, symbol, label and raster.
    EXPECT_EQ(layer.steps.count("changed"), 6) << layer.steps.join(' ').toStdString();
}

TEST(LayerRecord, ReadColorOfQt3Streams)
{
    // The old form is one 32-bit number with red, green and blue in the lower three bytes. The top
    // byte is not taken as alpha: 0x12345678 gives 0x34, 0x56, 0x78 and alpha 255. One stored
    // value means an invalid colour, and 0 is opaque black, so the two must not be confused.
    const struct
    {
        quint32 stored;
        QColor expected;
    } cases[] = {
        { 0x49000000u, QColor() },
        { 0x00FF8000u, QColor(255, 128, 0, 255) },
        { 0x12345678u, QColor(0x34, 0x56, 0x78, 255) },
        { 0u, QColor(0, 0, 0, 255) },
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << c.stored;
        }
        QDataStream in(bytes);
        // The version of the stream itself selects the old colour form; no loading version is set
        // in this test.
        in.setVersion(6);
        // Starts as a valid colour, so that the first case fails if the reader leaves its argument
        // untouched. A default QColor would already be invalid and hide that.
        QColor color(Qt::red);
        MLayer::ReadColor(in, color);
        EXPECT_EQ(color, c.expected) << std::hex << c.stored;
        EXPECT_EQ(color.isValid(), c.expected.isValid());
    }
    // Later streams hold Qt's own colour form.
    const QByteArray qtForm = StreamBytes([](QDataStream& out) { out << QColor(10, 20, 30, 40); });
    QDataStream in(qtForm);
    QColor color;
    MLayer::ReadColor(in, color);
    // Alpha 40 survives here, unlike in the old form, where it becomes 255.
    EXPECT_EQ(color, QColor(10, 20, 30, 40));
}

// Builds on the dataset fixture because the saved schemes are bound to a real dataset, and
// restoring passes them through setters that load its values.
class LayerRoundTripTest : public SchemeData
{
};

TEST_F(LayerRoundTripTest, CurrentRecordRestoresEverySavedMember)
{
    const int a = Decimals(QStringLiteral("a"), { 1, 2, 3, 4, 5 });
    // One kind that keeps the point size and one that keeps the line width, so both branches of
    // the reader run.
    for (const int type : { 0, 2 }) {
        SCOPED_TRACE(type);
        ProbeLayer written(type);
        written.SetName(QStringLiteral("Rain"));
        written.SetNameSetByUser(true);
        written.SetItemSelectionMode(1);
        // This scheme is replaced at once by the unbound one below and lives on only in the cache.
        // Red in the cache and blue as the current scheme show that the record holds both and does
        // not mix them up.
        written.SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(Qt::red, 1, 1), a));
        written.SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(Qt::blue, 2, 3), DataId()));
        written.SetLineWidthScheme(MLayerSizeScheme(new MSingleSizeScheme(3), DataId(), false));
        written.SetPointSizeScheme(MLayerSizeScheme(new MSingleSizeScheme(7), a, false));
        written.SetSymbolScheme(MLayerSymbolScheme(a, new MSingleSymbolScheme(4), false));
        written.SetLabelScheme(MLayerLabelScheme(new MSimpleLabelScheme(), a));
        written.SetRasterColorScheme(MLayerColorScheme(new MSingleColorScheme(Qt::gray, 1, 1), a));
        written.SetSelectionMethod(0);
        written.SetSelectedOutlineColor(Qt::darkRed);
        written.SetSelectedFillColor(Qt::darkBlue);
        written.SetSelectedPointSize(12);
        written.SetSelectedLineWidth(6);
        written.SetMissingFillColor(Qt::cyan);
        // An invalid colour on purpose: it has to come back invalid and not as black or as the
        // default grey.
        written.SetMissingLineColor(QColor());
        written.SetMissingFillStyle(2);
        written.SetMissingLineStyle(3);
        written.SetMissingLineWidth(4);
        written.SetMissingPointSize(6);
        written.SetMissingPointSymbol(9);
        // The remaining look fields are changed through the properties record. It must be taken
        // after the setters above, because SetProperties puts back what the record holds and an
        // earlier copy would undo them.
        MLayerProperties look = written.GetProperties();
        look.selectedLineStyle = Qt::DotLine;
        look.drawSelectedFill = true;
        look.drawSelectedLine = false;
        look.linkMissingAttributes = true;
        look.hideMissingObjects = true;
        look.selectedRasterColor = Qt::darkGreen;
        look.rasterMissingColor = QColor();
        written.SetProperties(look);
        written.SetVisible(false);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) { written.Save(out); });

        ProbeLayer read(type);
        Restore(read, bytes, serializationVersionNumber);
        EXPECT_EQ(read.GetLayerType(), type);
        EXPECT_EQ(read.GetName(), "Rain");
        EXPECT_FALSE(read.IsVisible());
        EXPECT_TRUE(read.IsNameSetByUser());
        EXPECT_EQ(read.GetItemSelectionMode(), 1);
        // Only the bound scheme is a cache entry; the blue one has no dataset and is found as the
        // current scheme alone.
        EXPECT_EQ(read.GetFillColorSchemes().keys(), QList<DataId> { a });
        EXPECT_EQ(ColorOf(read.GetFillColorSchemes().value(a)), QColor(Qt::red));
        EXPECT_EQ(ColorOf(read.GetFillColorScheme()), QColor(Qt::blue));
        EXPECT_EQ(read.GetPointSizeSchemes().keys(), QList<DataId> { a });
        EXPECT_EQ(read.GetSymbolScheme().GetDataId(), a);
        EXPECT_EQ(read.GetLabelScheme().GetDataId(), a);
        EXPECT_EQ(read.GetLabelSchemes().keys(), QList<DataId> { a });
        EXPECT_EQ(read.GetRasterColorSchemes().keys(), QList<DataId> { a });
        EXPECT_EQ(ColorOf(read.GetRasterColorScheme()), QColor(Qt::gray));
        // Both size records are written; the reader keeps the one its kind draws with.
        if (type == 0) {
            EXPECT_EQ(SizeOf(read.GetPointSizeScheme()), 7);
            EXPECT_EQ(read.GetLineWidthScheme().GetScheme(), nullptr);
        } else {
            EXPECT_EQ(SizeOf(read.GetLineWidthScheme()), 3);
            EXPECT_EQ(read.GetPointSizeScheme().GetScheme(), nullptr);
        }
        const MLayerProperties p = read.GetProperties();
        EXPECT_EQ(p.selectionMode, 0);
        EXPECT_EQ(p.selectedLineColor, QColor(Qt::darkRed));
        EXPECT_EQ(p.selectedFillColor, QColor(Qt::darkBlue));
        // Not in the record: the reader keeps its own.
        EXPECT_EQ(p.selectedLineStyle, int(Qt::SolidLine));
        EXPECT_TRUE(p.drawSelectedFill);
        EXPECT_FALSE(p.drawSelectedLine);
        EXPECT_EQ(p.selectedPointSize, 12);
        EXPECT_EQ(p.selectedLineWidth, 6);
        EXPECT_EQ(p.missingFillColor, QColor(Qt::cyan));
        EXPECT_FALSE(p.missingLineColor.isValid());
        EXPECT_EQ(p.missingFillPattern, 2);
        EXPECT_EQ(p.missingLineStyle, 3);
        EXPECT_EQ(p.missingLineWidth, 4);
        EXPECT_EQ(p.missingPointSize, 6);
        EXPECT_EQ(p.missingSymbol, 9);
        EXPECT_TRUE(p.linkMissingAttributes);
        EXPECT_TRUE(p.hideMissingObjects);
        EXPECT_EQ(p.selectedRasterColor, QColor(Qt::darkGreen));
        EXPECT_FALSE(p.rasterMissingColor.isValid());

        // Written again, the record differs only where the reader dropped a size scheme: an empty
        // binding lacks the single scheme's size and its label "Single size" (4 + 4 + 2 * 11 bytes).
        const QByteArray again = StreamBytes([&](QDataStream& out) { read.Save(out); });
        // The size 4, the text length 4 and 11 UTF-16 characters of 2 bytes make 30. The number is
        // the same for both kinds, since each drops one single size scheme: the width for type 0,
        // the point size for type 2.
        EXPECT_EQ(again.size(), bytes.size() - 30);
    }
}

// Cut anywhere, a record ends in a stream error, never in a crash or a hang; a count larger than
// the bytes left is refused before anything is read for it.
TEST(LayerRecord, DamagedRecordsFailCleanly)
{
    const QByteArray whole = OldLayerRecord(400021, 0);
    // Starts at an empty stream and stops one byte short, since the whole record is valid and
    // would not fail.
    for (int cut = 0; cut < whole.size(); ++cut) {
        ProbeLayer layer;
        LoadingVersionScope scope(400021);
        // The stream keeps its own shared copy of the bytes, so the temporary from left() may go
        // away after this line.
        QDataStream in(whole.left(cut));
        try {
            layer.Restore(in);
        } catch (const velt_error&) {
            // A scheme record whose type was cut is an internal error of its reader.
        }
        // Checked after the catch, so it also holds for a reader that threw: the stream must
        // already have been marked as failed.
        EXPECT_NE(in.status(), QDataStream::Ok) << "cut at " << cut;
    }
    // A plausible head of the record followed by a count of 0xFFFFFFF0, which is 4294967280. Read
    // as a signed 32-bit number it would be -16, so a check of the upper limit on a signed value
    // would let it through.
    QByteArray huge = StreamBytes([](QDataStream& out) {
        out << qint32(0) << QStringLiteral("x") << qint8(1) << qint8(0) << QRectF() << qint32(3)
            << quint32(0xFFFFFFF0u);
    });
    // The padding gives a reader that ignores the count something to consume. Without it the
    // stream would run out at once, and a failed read could pass for a refused count.
    huge.append(QByteArray(64, '\0'));
    ProbeLayer layer;
    LoadingVersionScope scope(400021);
    QDataStream in(huge);
    try {
        layer.Restore(in);
    } catch (const velt_error&) {
    }
    // The exact status matters: running off the end would give ReadPastEnd, while a count refused
    // up front gives ReadCorruptData. The empty cache below confirms that no entry was taken from
    // the padding.
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    EXPECT_TRUE(layer.GetFillColorSchemes().isEmpty());
}
