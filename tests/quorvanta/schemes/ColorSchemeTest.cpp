// Colour schemes over loaded values: ramp, classes, categories, hue and saturation, single and
// true colour; legend entries, owner counts and the records of every kind and older layout.

#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "LoadingVersionScope.h"
#include "SchemeData.h"
#include "StreamBytes.h"
#include "velt_error.h"

#include <limits>

namespace {

// Stands for a missing value in the loaded lists. It compares unequal to everything, itself
// included, so the schemes have to test for it explicitly; a plain range comparison would not
// catch it.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Outcome of one GetColor call. The starting values (an invalid colour and -1 for brush and pen)
// differ from the results expected below, apart from the invalid colour of the transparent scheme,
// so an output left unwritten shows up.
struct Painted
{
    bool given = false;
    QColor color;
    int brush = -1;
    int pen = -1;
};

// Passes data and index on unchecked, so that tests can hand over an empty list, a list of the
// wrong length or an index past the end and see how the scheme itself answers.
Painted Paint(const MColorScheme& scheme, const QList<VELT_ConstDataContainer>& data, int index)
{
    Painted p;
    p.given = scheme.GetColor(data, index, &p.color, &p.brush, &p.pen);
    return p;
}

// Sets only the bounds, the end rule and the colour; label, brush and pen keep the defaults of
// AttributeClass.
AttributeClass Class(double minimum, double maximum, bool inclusive, const QColor& color)
{
    AttributeClass c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.inclusive = inclusive;
    c.color = color;
    return c;
}

// The set drops duplicates within one category, but nothing here stops two categories from sharing
// a value; the first-match test depends on that.
AttributeCategory Category(const QSet<MDatum>& values, const QColor& color, const QString& label = QString())
{
    AttributeCategory c;
    c.values = values;
    c.color = color;
    c.label = label;
    return c;
}

} // namespace

// Tests that call Load use this fixture; the owner and record tests further down need no loaded
// data and are plain TESTs.
class ColorSchemes : public SchemeData
{
};

TEST_F(ColorSchemes, ContinuousRampInterpolatesRgbAndTruncates)
{
    // R: colorRamp(c("black", "white"))(0.5) = 127.5 per channel, truncated to 127.
    SchemeHolder<MColorScheme> ramp(
        new MContinuousColorScheme(QStringLiteral("Custom"), QColor(0, 0, 0, 10), QColor(255, 255, 255, 10), 0, 10));
    // One case per index: inside the range, below it, above it, missing, and exactly on the lower
    // bound.
    const QList<VELT_ConstDataContainer> data { Load(Decimals(QStringLiteral("d"), { 5, -1, 11, NaN, 0 })) };
    const Painted middle = Paint(*ramp, data, 0);
    EXPECT_TRUE(middle.given);
    // Both end colours have alpha 10, yet the interpolated colour is opaque: only red, green and
    // blue are blended.
    EXPECT_EQ(middle.color, QColor(127, 127, 127, 255));
    EXPECT_EQ(middle.brush, 1);
    // Outside the range the end colour is returned unchanged, with its alpha of 10.
    EXPECT_EQ(Paint(*ramp, data, 1).color, QColor(0, 0, 0, 10));
    EXPECT_EQ(Paint(*ramp, data, 2).color, QColor(255, 255, 255, 10));
    EXPECT_FALSE(Paint(*ramp, data, 3).given);
    // A value equal to the minimum is interpolated and not clamped, hence black with alpha 255
    // here against alpha 10 for -1 above.
    EXPECT_EQ(Paint(*ramp, data, 4).color, QColor(0, 0, 0, 255));
    // Index 7 lies past the five loaded values and must give no colour instead of reading beyond
    // them.
    EXPECT_FALSE(Paint(*ramp, data, 7).given);

    // The text "5" is not converted to a number, although 5 would lie inside the ramp.
    const QList<VELT_ConstDataContainer> text { Load(Texts(QStringLiteral("t"), { "5", "a", "b", "c", "d" })) };
    EXPECT_FALSE(Paint(*ramp, text, 0).given);
    EXPECT_FALSE(Paint(*ramp, {}, 0).given);
    // A ramp takes exactly one dataset: none and two are both refused.
    EXPECT_FALSE(Paint(*ramp, { data[0], data[0] }, 0).given);

    // With equal bounds the interpolation would divide zero by zero, so this case needs its own
    // answer, the first colour.
    SchemeHolder<MColorScheme> flat(new MContinuousColorScheme(QStringLiteral("Custom"), Qt::red, Qt::blue, 3, 3));
    const QList<VELT_ConstDataContainer> three { Load(Decimals(QStringLiteral("3"), { 3, 3, 3, 3, 3 })) };
    EXPECT_EQ(Paint(*flat, three, 0).color, QColor(Qt::red));

    // One value with an empty colour list is refused by the constructor, so no scheme with
    // unmatched lists comes into being.
    EXPECT_THROW(MContinuousColorScheme({ 1.0 }, QStringLiteral("x"), {}, 3, 1, 1), velt_error);
}

TEST_F(ColorSchemes, ClassesTakeTheFirstMatchAndFallBackToTheEnds)
{
    SchemeHolder<MColorScheme> scheme(new MClassifiedColorScheme(
        QStringLiteral("Custom"), { Class(0, 10, false, Qt::red), Class(10, 20, true, Qt::blue) }));
    // -5 lies below both classes and takes the first one's colour; 9.99 is still red; 10 is
    // excluded from the first class and so goes to the second; 20 counts because the second class
    // is inclusive.
    const QList<VELT_ConstDataContainer> data { Load(Decimals(QStringLiteral("d"), { -5, 0, 9.99, 10, 20 })) };
    const QColor expected[] = { Qt::red, Qt::red, Qt::red, Qt::blue, Qt::blue };
    for (int i = 0; i < kObjects; ++i)
        EXPECT_EQ(Paint(*scheme, data, i).color, expected[i]) << i;
    auto* classified = static_cast<MClassifiedColorScheme*>(scheme.get());
    QColor color;
    int brush = 0, pen = 0;
    // 25 lies above the last class and takes its colour, the counterpart of -5 taking the first.
    EXPECT_TRUE(classified->GetColorForValue(25, &color, &brush, &pen));
    EXPECT_EQ(color, QColor(Qt::blue));
    // A missing value must not fall back to an end class as an ordinary value out of range does.
    EXPECT_FALSE(classified->GetColorForValue(NaN, &color, &brush, &pen));

    // 7 lies in the gap between 5 and 10. It is neither below the first class nor inside one, and
    // it ends with the last class's colour.
    MClassifiedColorScheme* gap = new MClassifiedColorScheme(
        QStringLiteral("Custom"), { Class(0, 5, false, Qt::red), Class(10, 20, false, Qt::blue) });
    SchemeHolder<MColorScheme> gapHolder(gap);
    EXPECT_TRUE(gap->GetColorForValue(7, &color, &brush, &pen));
    EXPECT_EQ(color, QColor(Qt::blue));
    // A class with equal bounds holds its single value even when not inclusive; a strict minimum
    // <= x < maximum test would leave it empty.
    EXPECT_TRUE(Class(3, 3, false, Qt::red).Contains(3));
    EXPECT_FALSE(Class(3, 3, false, Qt::red).Contains(3.0000001));
    EXPECT_FALSE(Class(0, 10, true, Qt::red).Contains(NaN));

    // Without classes there is no end to fall back to, so even an ordinary value gets no colour.
    SchemeHolder<MColorScheme> empty(new MClassifiedColorScheme());
    EXPECT_FALSE(Paint(*empty, data, 0).given);
}

TEST_F(ColorSchemes, CategoriesMatchTheFirstHolder)
{
    SchemeHolder<MColorScheme> holder(new MCategoricalColorScheme(
        { Category({ MDatum(1LL), MDatum(2LL) }, Qt::red), Category({ MDatum(3LL), MDatum(2LL) }, Qt::blue) },
        QStringLiteral("Bright colors")));
    auto* scheme = static_cast<MCategoricalColorScheme*>(holder.get());
    // The value 2 belongs to both categories and must come out red, from the earlier one; 3 is
    // only in the second and comes out blue.
    const QList<VELT_ConstDataContainer> data { Load(Integers(QStringLiteral("i"), { 1, 2, 3, 4, 0 }, { 4 })) };
    EXPECT_EQ(Paint(*scheme, data, 0).color, QColor(Qt::red));
    EXPECT_EQ(Paint(*scheme, data, 1).color, QColor(Qt::red));
    EXPECT_EQ(Paint(*scheme, data, 2).color, QColor(Qt::blue));
    // The value 4 is in neither category. Painting reports that with false, whereas GetCategory
    // below throws for the same value, so callers of GetCategory must be ready for an exception.
    EXPECT_FALSE(Paint(*scheme, data, 3).given);
    EXPECT_FALSE(Paint(*scheme, data, 4).given);
    EXPECT_EQ(scheme->GetCategory(3).color, QColor(Qt::blue));
    // Written out instead of using EXPECT_THROW because the message is checked too. FAIL is
    // reached only if nothing was thrown.
    try {
        scheme->GetCategory(4);
        FAIL();
    } catch (const velt_error& e) {
        EXPECT_NE(std::string(e.what()).find("No category associated with data"), std::string::npos);
    }
    EXPECT_THROW(scheme->GetCategory(MDatum()), velt_error);

    SchemeHolder<MColorScheme> names(
        new MCategoricalColorScheme({ Category({ MDatum(QStringLiteral("b")) }, Qt::green) }, QStringLiteral("x")));
    const QList<VELT_ConstDataContainer> text { Load(Texts(QStringLiteral("t"), { "a", "b", "c", "d", "e" })) };
    EXPECT_FALSE(Paint(*names, text, 0).given);
    EXPECT_EQ(Paint(*names, text, 1).color, QColor(Qt::green));
    // Decimal data make decimal datums, which compare with integer categories by value.
    const QList<VELT_ConstDataContainer> decimals { Load(Decimals(QStringLiteral("d"), { 3, 3.5, NaN, 1, 1 })) };
    // 3.0 matches the integer category 3, but 3.5 on the next line matches nothing, so decimals
    // are not truncated before the comparison.
    EXPECT_EQ(Paint(*scheme, decimals, 0).color, QColor(Qt::blue));
    EXPECT_FALSE(Paint(*scheme, decimals, 1).given);
    EXPECT_FALSE(Paint(*scheme, decimals, 2).given);
}

TEST_F(ColorSchemes, HueAndSaturationFromTwoDatasets)
{
    // Hue (50 - 0) / 100 * 240 = 120; saturation sqrt(25 / 100) * 255 = 127.5, truncated to 127.
    SchemeHolder<MColorScheme> scheme(new MHSLColorScheme(0, 240, 0, 255, 0, 100, 0, 100, 2, 3));
    // Order matters: the first dataset drives hue, the second saturation. Index 1 has a hue value
    // of 150, above the maximum of 100, and is clamped to hue 240 instead of running on to 360.
    // Indexes 2 and 3 each lack one of the two values, which is enough to leave the object
    // uncoloured.
    const QList<VELT_ConstDataContainer> data { Load(Decimals(QStringLiteral("h"), { 50, 150, NaN, 0, 0 })),
                                                Load(Decimals(QStringLiteral("s"), { 25, 100, 1, NaN, 0 })) };
    const Painted first = Paint(*scheme, data, 0);
    EXPECT_TRUE(first.given);
    EXPECT_EQ(first.color.hsvHue(), 120);
    EXPECT_EQ(first.color.hsvSaturation(), 127);
    EXPECT_EQ(first.color.value(), 255);
    EXPECT_EQ(first.brush, 2);
    EXPECT_EQ(first.pen, 3);
    EXPECT_EQ(Paint(*scheme, data, 1).color.hsvHue(), 240);
    EXPECT_FALSE(Paint(*scheme, data, 2).given);
    EXPECT_FALSE(Paint(*scheme, data, 3).given);
    // Hue alone is not enough; both datasets must be present.
    EXPECT_FALSE(Paint(*scheme, { data[0] }, 0).given);

    // The saturation bounds are both 5, so the fraction would divide by zero. The result is the
    // lowest saturation, 0, even though 80 lies above the bound.
    MHSLColorScheme flat(0, 240, 0, 255, 0, 100, 5, 5, 1, 1);
    EXPECT_EQ(flat.ColorForValues(50, 80).hsvSaturation(), 0);

    const QList<LegendEntry> legend = scheme->GetLegendEntries();
    // Asserted, not merely expected, since the lines below index entries 0 to 3 and would run past
    // a shorter list.
    ASSERT_EQ(legend.size(), 4);
    EXPECT_EQ(legend[0].label, FormatNumberToWidth(0, 10));
    EXPECT_EQ(legend[1].color.hsvHue(), 240);
    EXPECT_EQ(legend[2].color.hsvSaturation(), 0);
    EXPECT_EQ(legend[3].color.hsvHue(), 255);
    EXPECT_EQ(legend[3].color.hsvSaturation(), 255);
}

TEST_F(ColorSchemes, SingleTransparentAndTrueColour)
{
    const QList<VELT_ConstDataContainer> data { Load(Decimals(QStringLiteral("d"), { 1, NaN, 3, 4, 5 })) };
    // An invalid colour stands for transparent. It overrides the brush and pen passed here: 1 and
    // 1 go in, 0 and 0 come out.
    SchemeHolder<MColorScheme> transparent(new MSingleColorScheme(QColor(), 1, 1));
    const Painted none = Paint(*transparent, data, 0);
    // The call succeeds although the colour is invalid, so a true result alone does not promise a
    // usable colour.
    EXPECT_TRUE(none.given);
    EXPECT_FALSE(none.color.isValid());
    EXPECT_EQ(none.brush, 0);
    EXPECT_EQ(none.pen, 0);
    // The colour does not depend on the value, yet an object whose value is missing is still left
    // out.
    EXPECT_FALSE(Paint(*transparent, data, 1).given);
    // With no dataset, or an empty container as on the next line, there is no value that could be
    // missing, so the object is painted. The ramp, in contrast, refuses an empty list.
    EXPECT_TRUE(Paint(*transparent, {}, 1).given);
    EXPECT_TRUE(Paint(*transparent, { VELT_ConstDataContainer() }, 1).given);
    ASSERT_EQ(transparent->GetLegendEntries().size(), 1);
    EXPECT_EQ(transparent->GetLegendEntries()[0].label, QStringLiteral("Transparent"));
    // The legend shows opaque white in place of the invalid colour.
    EXPECT_EQ(transparent->GetLegendEntries()[0].color, QColor(255, 255, 255, 255));
    SchemeHolder<MColorScheme> red(new MSingleColorScheme(Qt::red, 4, 2));
    EXPECT_EQ(red->GetLegendEntries()[0].label, QStringLiteral("Single color"));
    EXPECT_EQ(Paint(*red, data, 0).brush, 4);

    // Decimal data are no colour data: neither bit depth colours them.
    for (int depth : { 8, 64 }) {
        SchemeHolder<MColorScheme> trueColor(new MTrueColorScheme(depth));
        EXPECT_FALSE(Paint(*trueColor, data, 0).given);
        EXPECT_TRUE(trueColor->GetLegendEntries().isEmpty());
    }
}

TEST(ColorSchemeOwners, RetainAndReleaseCount)
{
    // A new scheme starts with no owners: two retains and one release leave 1. The raw pointer
    // stays valid as long as the count is above zero.
    auto* scheme = new MSingleColorScheme(Qt::red, 1, 1);
    scheme->Retain();
    scheme->Retain();
    scheme->Release();
    EXPECT_EQ(scheme->GetOwnerCount(), 1);
    {
        // The holder adds an owner when built and gives it up at the end of the block, so the
        // count goes from 1 to 2 and back, and the scheme outlives the holder.
        SchemeHolder<MColorScheme> holder(scheme);
        EXPECT_EQ(scheme->GetOwnerCount(), 2);
    }
    EXPECT_EQ(scheme->GetOwnerCount(), 1);
    scheme->Release(); // the last owner: deleted (AddressSanitizer reports any later use)
}

namespace {

// A scheme's record written, then read into a fresh scheme of the same kind.
template <typename Scheme>
void ExpectRecordRoundTrip(const Scheme& written, Scheme* read)
{
    // Takes ownership of the scheme passed in, so callers can hand over a bare new; the written
    // scheme stays with the caller.
    SchemeHolder<MColorScheme> holder(read);
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { written.Save(out); });
    QDataStream in(bytes);
    read->Restore(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // Restore must use up exactly what Save wrote. Bytes left over would be taken for the start of
    // whatever follows in a larger stream.
    EXPECT_TRUE(in.atEnd());
    // Compares the schemes through their XML, so a member that WriteXml leaves out would not be
    // noticed here.
    EXPECT_EQ(read->WriteXml(), written.WriteXml());
}

} // namespace

TEST(ColorSchemeRecords, EveryKindRoundTrips)
{
    // Restore takes its layout from the version in force, not from an argument, so this scope has
    // to be alive during each read below.
    LoadingVersionScope version(serializationVersionNumber);
    SchemeHolder<MColorScheme> single(new MSingleColorScheme(QColor(1, 2, 3, 4), 5, 2));
    // The cast is needed because the template deduces one Scheme type from both arguments. The
    // fresh scheme starts with other values than the written one, so a Restore that read nothing
    // would be noticed.
    ExpectRecordRoundTrip(*static_cast<MSingleColorScheme*>(single.get()), new MSingleColorScheme(QColor(), 1, 1));
    MContinuousColorScheme* ramp =
        new MContinuousColorScheme({ 0, 1, 2 }, QStringLiteral("Spectrum"), { Qt::red, Qt::green, Qt::blue }, 1, 2, 3);
    SchemeHolder<MColorScheme> rampHolder(ramp);
    ExpectRecordRoundTrip(*ramp, new MContinuousColorScheme());
    // Ten different numbers, so that two fields swapped between Save and Restore change the XML.
    SchemeHolder<MColorScheme> hsl(new MHSLColorScheme(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    ExpectRecordRoundTrip(*static_cast<MHSLColorScheme*>(hsl.get()), new MHSLColorScheme());
    auto* classified = new MClassifiedColorScheme(QStringLiteral("Pinks"),
                                                  { Class(0, 1, true, Qt::red), Class(1, 2, false, Qt::blue) });
    classified->SetClassType(1);
    SchemeHolder<MColorScheme> classifiedHolder(classified);
    ExpectRecordRoundTrip(*classified, new MClassifiedColorScheme());
    auto* categorical = new MCategoricalColorScheme({ Category({ MDatum(1LL) }, Qt::red, QStringLiteral("one")) },
                                                    QStringLiteral("Bright colors"));
    SchemeHolder<MColorScheme> categoricalHolder(categorical);
    ExpectRecordRoundTrip(*categorical, new MCategoricalColorScheme());
    SchemeHolder<MColorScheme> trueColor(new MTrueColorScheme(8));
    ExpectRecordRoundTrip(*static_cast<MTrueColorScheme*>(trueColor.get()), new MTrueColorScheme(64));
}

namespace {

// A datum as files from 103000 to 119999 hold it: kind, integer, double and the text as a QString.
void OldDatum(QDataStream& out, MDatum::DataTypes kind, qint64 integer, double decimal)
{
    // Integer and double are both written whatever the kind, which tells the reader which of them
    // counts. The casts fix the width of each number in the stream.
    out << qint32(kind) << integer << decimal << QString();
}

} // namespace

TEST(ColorSchemeRecords, OlderLayoutsRead)
{
    {
        // 106999: two colours and two datums instead of the lists, no palette name, no class type.
        LoadingVersionScope version(106999);
        // The order is the layout: both colours, both datums, then two integers.
        const QByteArray bytes = StreamBytes([](QDataStream& out) {
            out << QColor(Qt::black) << QColor(Qt::white);
            OldDatum(out, MDatum::Double, 0, 2.5);
            OldDatum(out, MDatum::Integer, 7, 0.0);
            out << qint32(4) << qint32(2);
        });
        SchemeHolder<MColorScheme> holder(new MContinuousColorScheme());
        auto* ramp = static_cast<MContinuousColorScheme*>(holder.get());
        QDataStream in(bytes);
        ramp->Restore(in);
        // 2.5 comes from the double field of the first datum, 7 from the integer field of the
        // second, converted to double.
        EXPECT_EQ(ramp->GetValues(), (QList<double> { 2.5, 7 }));
        EXPECT_EQ(ramp->GetColors(), (QList<QColor> { Qt::black, Qt::white }));
        // The record holds neither a palette name nor a class type; Restore fills in "Custom" and
        // 3.
        EXPECT_EQ(ramp->GetPaletteName(), QStringLiteral("Custom"));
        EXPECT_EQ(ramp->GetClassType(), 3);
        EXPECT_TRUE(in.atEnd());
    }
    {
        // 201049: the lists and the palette name, no class type.
        LoadingVersionScope version(201049);
        // Each list is preceded by its own count, colours before values, and the palette name
        // comes last. The value is written as a double, so 4.0 must not be shortened to 4, which
        // would put an int in the stream.
        const QByteArray bytes = StreamBytes([](QDataStream& out) {
            out << qint32(1) << QColor(Qt::red) << qint32(1) << 4.0 << qint32(1) << qint32(1)
                << QStringLiteral("Yellow-red");
        });
        SchemeHolder<MColorScheme> holder(new MContinuousColorScheme());
        auto* ramp = static_cast<MContinuousColorScheme*>(holder.get());
        QDataStream in(bytes);
        ramp->Restore(in);
        EXPECT_EQ(ramp->GetPaletteName(), QStringLiteral("Yellow-red"));
        EXPECT_EQ(ramp->GetClassType(), 3);
        EXPECT_TRUE(in.atEnd());
    }
    {
        // 179999: colour, label, bounds, brush and pen per class; only the last bound inclusive.
        LoadingVersionScope version(179999);
        // The three classes cover 0 to 1, 1 to 2 and 2 to 3, so neighbours share a bound.
        const QByteArray bytes = StreamBytes([](QDataStream& out) {
            out << qint32(3);
            for (int i = 0; i < 3; ++i)
                out << QColor(Qt::red) << QStringLiteral("c") << double(i) << double(i + 1) << qint32(2) << qint32(3);
        });
        SchemeHolder<MColorScheme> holder(new MClassifiedColorScheme());
        auto* classified = static_cast<MClassifiedColorScheme*>(holder.get());
        QDataStream in(bytes);
        classified->Restore(in);
        const QList<AttributeClass> classes = classified->GetIntervals();
        ASSERT_EQ(classes.size(), 3);
        // The record has no inclusive flag, so Restore derives it from the position. A shared
        // bound such as 1 then belongs to the later class only, while 3, the top of the last
        // class, is still covered.
        EXPECT_FALSE(classes[0].inclusive);
        EXPECT_FALSE(classes[1].inclusive);
        EXPECT_TRUE(classes[2].inclusive);
        EXPECT_EQ(classes[1].brush, 2);
        EXPECT_EQ(classified->GetPaletteName(), QStringLiteral("Custom"));
        EXPECT_TRUE(in.atEnd());
    }
    {
        // 201002: the category's fields, its value count and datum, and no palette name after the
        // categories, so "Custom" is filled in. The datum is written by MDatum's own operator,
        // since OldDatum's layout ends at 119999.
        LoadingVersionScope version(201002);
        const QByteArray bytes = StreamBytes([](QDataStream& out) {
            out << qint32(1) << QColor(Qt::red) << qint32(0) << qint32(0) << QStringLiteral("c") << qint32(1)
                << MDatum(QStringLiteral("x")) << qint32(1) << qint32(1);
        });
        SchemeHolder<MColorScheme> holder(new MCategoricalColorScheme());
        auto* categorical = static_cast<MCategoricalColorScheme*>(holder.get());
        QDataStream in(bytes);
        categorical->Restore(in);
        ASSERT_EQ(categorical->GetCategoryCount(), 1);
        EXPECT_EQ(categorical->GetPaletteName(), QStringLiteral("Custom"));
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(ColorSchemeRecords, DamagedRecordsReadWithoutHarm)
{
    LoadingVersionScope version(serializationVersionNumber);
    // A huge count with nothing behind it, and every cut of a good record.
    const QByteArray hostile = StreamBytes([](QDataStream& out) { out << qint32(0x7FFFFFFF) << qint32(0x7FFFFFFF); });
    SchemeHolder<MColorScheme> ramp(new MContinuousColorScheme());
    // The whole stream is eight bytes. Memory reserved straight from the count would be asked for
    // 2147483647 entries, so the count cannot be believed before elements are actually read.
    QDataStream in(hostile);
    ramp->Restore(in);
    EXPECT_TRUE(static_cast<MContinuousColorScheme*>(ramp.get())->GetColors().isEmpty());

    // Integer, text and decimal datums are mixed so that the cuts fall inside each of these kinds
    // as well as inside colours, labels and counts.
    auto* categorical = new MCategoricalColorScheme(
        { Category({ MDatum(1LL), MDatum(QStringLiteral("a")) }, Qt::red, QStringLiteral("one")),
          Category({ MDatum(2.5) }, Qt::blue, QStringLiteral("two")) },
        QStringLiteral("p"));
    SchemeHolder<MColorScheme> holder(categorical);
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { categorical->Save(out); });
    // Runs from an empty stream to one byte short of the full record.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        SchemeHolder<MColorScheme> read(new MCategoricalColorScheme());
        QDataStream truncated(bytes.left(cut));
        read->Restore(truncated);
        // A cut record may keep the categories read so far, so the count can be anything from 0 to
        // 2; it must not exceed what was written. An exception from Restore would fail the test as
        // well.
        EXPECT_LE(static_cast<MCategoricalColorScheme*>(read.get())->GetCategoryCount(), 2);
    }
}
