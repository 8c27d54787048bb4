// The layer colour binding: loading per time and realization, colours through the bound scheme,
// settings, and its record with the older layouts and type codes.

#include "LoadingVersionScope.h"
#include "SchemeData.h"
#include "StreamBytes.h"
#include "schemes/ColorSettings.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MSingleColorScheme.h"

#include <limits>

// Checks the binding that joins a colour scheme to the datasets it follows. UpdateData has to load
// values before GetColor can answer for a scheme that depends on data, while a single colour
// answers without them. Copies of a binding share one counted scheme, and GetSettings derives the
// editable form from it. The record tests write bytes by hand, field by field, and set the loading
// version first, because the reader picks the layout and the meaning of the type code by it.
class LayerColorScheme : public SchemeData
{
};

TEST_F(LayerColorScheme, LoadsTheLastRealizationOnceAndColours)
{
    // Three realizations, numbered 0 to 2; element 0 holds 0 in the first and 2 in the last.
    const int id = Decimals(QStringLiteral("r"), { 0, 10, 5, 5, 5 }, 3);
    MLayerColorScheme binding(new MContinuousColorScheme(QStringLiteral("Custom"), Qt::black, Qt::white, 0, 10), id);
    EXPECT_TRUE(binding.IsValid());
    EXPECT_EQ(binding.GetRealizationCount(id), 3);
    QColor color;
    int brush = 0, pen = 0;
    EXPECT_FALSE(binding.GetColor(0, &color, &brush, &pen)); // nothing loaded yet
    // Realization 5 is asked for but the last one is 2, so the request ends up there, as the next
    // check shows.
    EXPECT_TRUE(binding.UpdateData(10, 5));
    EXPECT_EQ(binding.GetData().first().realization(), 2);
    // The same request again finds its data already loaded and reports no change.
    EXPECT_FALSE(binding.UpdateData(10, 5));
    EXPECT_TRUE(binding.GetColor(0, &color, &brush, &pen));
    EXPECT_EQ(color, QColor(51, 51, 51)); // value 0 + 2 = 2 of 10: 255 * 0.2 = 51

    // With DataId(-1) the binding follows no dataset: it is not valid and has nothing to load, yet
    // the single colour is given for any element, here number 3.
    MLayerColorScheme unbound(new MSingleColorScheme(Qt::red, 1, 1), DataId(-1));
    EXPECT_FALSE(unbound.IsValid());
    EXPECT_TRUE(unbound.GetDataIds().isEmpty());
    EXPECT_FALSE(unbound.UpdateData(10, 0));
    EXPECT_TRUE(unbound.GetColor(3, &color, &brush, &pen));
    EXPECT_EQ(color, QColor(Qt::red));

    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const int hue = Decimals(QStringLiteral("h"), { 50, 50, 50, 50, 50 });
    // NaN marks a missing value, here the saturation of element 1.
    const int saturation = Decimals(QStringLiteral("s"), { 25, NaN, 25, 25, 25 });
    MLayerColorScheme hsl(new MHSLColorScheme(0, 240, 0, 255, 0, 100, 0, 100, 1, 1), { hue, saturation }, false);
    EXPECT_TRUE(hsl.UpdateData(10, 0));
    EXPECT_EQ(hsl.GetData().size(), 2);
    EXPECT_TRUE(hsl.GetColor(0, &color, &brush, &pen));
    // 50 lies halfway between 0 and 100, so the hue lies halfway between 0 and 240: 120.
    EXPECT_EQ(color.hsvHue(), 120);
    // Element 1 has a hue but no saturation; one missing value is enough to leave it without a
    // colour.
    EXPECT_FALSE(hsl.GetColor(1, &color, &brush, &pen));
    EXPECT_TRUE(hsl.UsesDataId(saturation));
}

TEST_F(LayerColorScheme, CopiesShareTheSchemeAndSettingsFollowIt)
{
    // This raw pointer is for looking at the owner count only. It is valid as long as some binding
    // holds the scheme, so it must not be used after the inner block.
    auto* scheme = new MSingleColorScheme(QColor(), 1, 1);
    auto* copy = new MLayerColorScheme(scheme, DataId(-1));
    {
        MLayerColorScheme second(*copy);
        // Deleting the first binding gives up its share only; the scheme lives on with the second
        // as its sole owner.
        delete copy;
        EXPECT_EQ(scheme->GetOwnerCount(), 1);
        const ColorSettings settings = second.GetSettings();
        EXPECT_EQ(settings.type, 1);
        // An invalid colour reads as transparent, and the brush becomes 0 although the scheme was
        // made with 1.
        EXPECT_TRUE(settings.uniSettings.transparent);
        EXPECT_EQ(settings.uniSettings.brush, 0);
    }
    const ColorSettings none = MLayerColorScheme().GetSettings();
    EXPECT_EQ(none.type, 0);
    MLayerColorScheme hsl(new MHSLColorScheme(0, 1, 0, 1, 0, 1, 0, 1, 1, 1), { DataId(-1), DataId(-1) }, false);
    const ColorSettings kept = hsl.GetSettings();
    EXPECT_EQ(kept.type, 9);
    // Hue-saturation settings carry the binding itself, so the scheme is the same object and not a
    // rebuilt one.
    EXPECT_EQ(kept.kept.GetScheme(), hsl.GetScheme());
}

TEST_F(LayerColorScheme, RecordRoundTripsAndReadsOlderLayouts)
{
    const int id = Decimals(QStringLiteral("d"), { 1, 2, 3, 4, 5 }, 2);
    {
        LoadingVersionScope version(serializationVersionNumber);
        AttributeClass low, high;
        low.maximum = 1;
        high.minimum = 1;
        high.maximum = 2;
        high.inclusive = true;
        MLayerColorScheme written(new MClassifiedColorScheme(QStringLiteral("Pinks"), { low, high }), { id }, true);
        MLayerColorScheme read;
        QDataStream in(StreamBytes([&](QDataStream& out) { out << written; }));
        in >> read;
        // The reader must take exactly the bytes written; a leftover would shift whatever follows
        // in a project file.
        EXPECT_TRUE(in.atEnd());
        EXPECT_TRUE(read.GetInterpolate());
        EXPECT_EQ(read.GetDataIds(), QList<DataId> { id });
        EXPECT_EQ(read.GetRealizationCount(id), 2);
        // Comparing the XML covers the classes and the scheme's name in one step.
        EXPECT_EQ(read.WriteXml(), written.WriteXml());

        // A type no version wrote, and a first dataset of a geography the project lacks, are damaged
        // records: the stream says so.
        MLayerColorScheme unknown;
        // The fields are the interpolate flag, the number of datasets and the scheme type, here
        // 12.
        QDataStream unknownIn(StreamBytes([](QDataStream& out) { out << true << qint32(0) << qint32(12); }));
        unknownIn >> unknown;
        EXPECT_EQ(unknownIn.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(unknown.GetScheme(), nullptr);
        // Starts as a copy so that the last check can show that a refused read leaves the old
        // scheme in place.
        MLayerColorScheme lost(written);
        QDataStream lostIn(
            StreamBytes([](QDataStream& out) { out << true << qint32(1) << qint32(0x7F000001) << qint32(0); }));
        lostIn >> lost;
        EXPECT_EQ(lostIn.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(lost.GetScheme(), written.GetScheme());
    }
    {
        // 100000: no interpolate byte; before 107000 type 5 is the categorical record (old layout).
        LoadingVersionScope version(100000);
        MLayerColorScheme read;
        QDataStream in(StreamBytes([&](QDataStream& out) {
            // One dataset, its id, then the old type code 5, which reads back as type 4 below.
            out << qint32(1) << qint32(id) << qint32(5);
            out << qint32(1) << QColor(Qt::red) << QStringLiteral("one") << qint32(1);
            // The datum as files before 103000 hold it: one vector per field.
            out << qint32(0) << quint32(1) << qint64(7) << quint32(1) << 0.0 << quint32(0);
            out << qint32(1) << qint32(1);
        }));
        in >> read;
        EXPECT_EQ(read.GetType(), 4);
        // The layout has no such byte, so the reader has to supply false itself.
        EXPECT_FALSE(read.GetInterpolate());
        EXPECT_EQ(static_cast<MCategoricalColorScheme*>(read.GetScheme())->GetCategoryCount(), 1);
    }
    {
        // 106999, type 3: the three-colour ramp, breaks low, middle, high.
        LoadingVersionScope version(106999);
        MLayerColorScheme read;
        QDataStream in(StreamBytes([&](QDataStream& out) {
            out << false << qint32(0) << qint32(3) << QColor(Qt::black) << QColor(Qt::white);
            // From 103000 on a datum is a type code followed by one integer, one decimal and one
            // text; code 1 takes the decimal, so these are 0 and 10.
            out << qint32(1) << qint64(0) << 0.0 << QString() << qint32(1) << qint64(0) << 10.0 << QString();
            // The middle colour and its value 4 come last in the record, after brush and pen, and
            // the reader has to sort them in between the two ends.
            out << qint32(2) << qint32(3) << QColor(Qt::gray) << qint32(1) << qint64(0) << 4.0 << QString();
        }));
        in >> read;
        EXPECT_TRUE(in.atEnd());
        auto* ramp = dynamic_cast<MContinuousColorScheme*>(read.GetScheme());
        ASSERT_TRUE(ramp);
        EXPECT_EQ(ramp->GetValues(), (QList<double> { 0, 4, 10 }));
        EXPECT_EQ(ramp->GetColors(), (QList<QColor> { Qt::black, Qt::gray, Qt::white }));
        EXPECT_EQ(ramp->GetBrush(), 2);
    }
}
