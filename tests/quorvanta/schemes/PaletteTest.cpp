// Palettes: the built-in items against ColorBrewer, generated colours from the program's random
// sequence, class ramps and the palette record.

#include "LoadingVersionScope.h"
#include "StreamBytes.h"
#include "TestPaths.h"
#include "ProgramRandom.h"
#include "schemes/MClassPalette.h"
#include "schemes/NamedClassPalettes.h"
#include "velt_error.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// "name index red green blue" lines printed by tests/data/schemes/brewer-palettes.R (RColorBrewer 1.1-3).
QMap<QString, QList<QColor>> BrewerColors()
{
    QMap<QString, QList<QColor>> colors;
    QFile file(TestPaths::Data(QStringLiteral("schemes/brewer-palettes.txt")));
    // If the file cannot be opened the map stays empty, and the size checks on Set1 and Set3 stop
    // the test before any list is indexed.
    if (!file.open(QIODevice::ReadOnly))
        return colors;
    while (!file.atEnd()) {
        // simplified() strips the line end and folds runs of blanks, so a complete line splits
        // into exactly five fields.
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        // The index in fields[1] is not used: colours are appended in file order, so the lines of
        // each palette have to stand in index order. Lines with another number of fields are
        // skipped.
        if (fields.size() == 5)
            colors[fields[0]].append(QColor(fields[2].toInt(), fields[3].toInt(), fields[4].toInt()));
    }
    return colors;
}

// Brush 1 and pen 1 accompany every plain colour here, so comparing whole items also checks that a
// palette leaves both at 1.
PaletteItem Solid(const QColor& color) { return PaletteItem { color, 1, 1 }; }

} // namespace

TEST(Palette, BuiltInItemsAreTheBrewerPalettes)
{
    const auto brewer = BrewerColors();
    ASSERT_EQ(brewer.value(QStringLiteral("Set1")).size(), 9);
    ASSERT_EQ(brewer.value(QStringLiteral("Set3")).size(), 9);
    MPalette bright(QStringLiteral("Bright colors"), 1);
    MPalette pastel(QStringLiteral("Pastel"), 2);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(bright.GetPaletteItem(i), Solid(brewer[QStringLiteral("Set1")][i])) << i;
        EXPECT_EQ(pastel.GetPaletteItem(i), Solid(brewer[QStringLiteral("Set3")][i])) << i;
    }
    const auto yellowRed = NamedClassPalettes::Create(QStringLiteral("Yellow-red"));
    ASSERT_TRUE(yellowRed);
    EXPECT_EQ(yellowRed->GetPaletteItems().first().color, brewer[QStringLiteral("YlOrRd")].first());
    EXPECT_EQ(yellowRed->GetPaletteItems().last().color, brewer[QStringLiteral("YlOrRd")].last());
}

TEST(Palette, GeneratedColoursFollowTheMappingsAndStay)
{
    // Both generators have to start from the same state and take the same number of steps. One
    // draw too many or too few by a palette shifts every expected colour after it.
    ProgramRandom::Seed(5489);
    std::mt19937 reference; // default seed 5489, stepped alongside the program's generator
    // The generator yields 0 to 2^32 - 1, so the factor 1 / 2^32 gives values from 0 up to but not
    // including 1.
    auto u = [&reference] { return reference() * (1.0 / 4294967296.0); };
    // b(u) by hand: 125u up to 0.4, 750(u - 0.4) + 50 up to 0.6, 137.5(u - 0.6) + 200 above.
    auto bright = [](double v) {
        // The three pieces cover 0 to 50, 50 to 200 and 200 to 255. As v stays below 1, truncation
        // keeps a drawn channel at 254 or less.
        return v <= 0.4 ? int(125 * v) : v <= 0.6 ? int(750 * (v - 0.4) + 50) : int(137.5 * (v - 0.6) + 200);
    };

    MPalette brightPalette(QStringLiteral("b"), 1);
    // Separate declarators are evaluated from left to right, so red takes the first draw, green
    // the second and blue the third. Calls placed inside the QColor argument list would have no
    // fixed order.
    const double r1 = u(), g1 = u(), b1 = u();
    // Index 9 is the first one past the nine built-in items and has to be generated.
    EXPECT_EQ(brightPalette.GetPaletteItem(9), Solid(QColor(bright(r1), bright(g1), bright(b1))));
    // The second request must return the stored item without drawing again. A new draw would
    // change this colour and also put the reference out of step for the pastel palette below.
    EXPECT_EQ(brightPalette.GetPaletteItem(9), Solid(QColor(bright(r1), bright(g1), bright(b1))));

    MPalette pastel(QStringLiteral("p"), 2);
    const double r2 = u(), g2 = u(), b2 = u();
    // A negative index gets a generated colour too. The fifth root lifts small draws towards light
    // tints: a draw of 1/32 becomes 0.5 and so channel 127.
    EXPECT_EQ(pastel.GetPaletteItem(-4),
              Solid(QColor(int(std::pow(r2, 0.2) * 255), int(std::pow(g2, 0.2) * 255), int(std::pow(b2, 0.2) * 255))));

    MPalette random(QStringLiteral("r"), 0);
    const double u1 = u(), u2 = u(), u3 = u();
    // Palette type 0 fills the channels the other way round: the first draw goes to blue and the
    // third to red.
    EXPECT_EQ(random.GetPaletteItem(0), Solid(QColor(int(u3 * 255), int(u2 * 255), int(u1 * 255))));

    // 125 * 0.25 = 31.25; 137.5 * 0.39 + 200 = 253.6; 750 * 0.1 + 50 = 125 lands just below in
    // doubles (0.5 - 0.4 = 0.09999999999999998) and truncates to 124.
    EXPECT_EQ(MPalette::BrightChannel(0.25), 31);
    EXPECT_EQ(MPalette::BrightChannel(0.99), 253);
    EXPECT_EQ(MPalette::BrightChannel(0.5), 124);
}

TEST(Palette, PatternsValuesAndReplacement)
{
    MPalette patterns(QStringLiteral("p"), 3);
    // The indices lie 14 apart and must all give brush 3, so the patterns repeat rather than run
    // out.
    for (int index : { 2, 16, 30 })
        EXPECT_EQ(patterns.GetPaletteItem(index), (PaletteItem { QColor(0, 0, 0), 3, 1 })) << index;

    MPalette bright(QStringLiteral("b"), 1);
    // An item can be tied to a data value. That item wins over the index passed with the value,
    // while a value without one, such as 8 below, falls back to the index.
    bright.SetPaletteItem(MDatum(7), Solid(QColor(1, 2, 3)));
    EXPECT_EQ(bright.GetPaletteItem(MDatum(7), 4), Solid(QColor(1, 2, 3)));
    EXPECT_EQ(bright.GetPaletteItem(MDatum(8), 4), bright.GetPaletteItem(4));
    // Setting an item returns the one it replaces, here the first built-in colour of the bright
    // palette.
    EXPECT_EQ(bright.SetPaletteItem(0, Solid(Qt::white)), Solid(QColor(228, 26, 28)));

    MPalette shortened(QStringLiteral("s"), 3);
    // With the list cut to one item, type 3 has nothing to give at index 5. It throws, where types
    // 0, 1 and 2 would generate a colour.
    shortened.SetPaletteItems({ Solid(Qt::red) });
    EXPECT_THROW(shortened.GetPaletteItem(5), velt_error);
    // An unknown type is accepted by the constructor and fails only when an item is read.
    MPalette unknown(QStringLiteral("u"), 7);
    EXPECT_THROW(unknown.GetPaletteItem(0), velt_error);
}

TEST(ClassPalette, InterpolatesBetweenKeyItems)
{
    // 255 + (0 - 255) * k / (n - 1) with the quotient truncated toward zero.
    MClassPalette whiteBlack(QStringLiteral("wb"), Solid(Qt::white), Solid(Qt::black), false);
    // With n = 3 the middle step is -255 / 2 = -127.5, truncated to -127, which gives 128. With n
    // = 5 the steps are -63, -127 and -191, which give 192, 128 and 64.
    whiteBlack.SetClassCount(3);
    EXPECT_EQ(whiteBlack.GetPaletteItems(),
              (QList<PaletteItem> { Solid(Qt::white), Solid(QColor(128, 128, 128)), Solid(Qt::black) }));
    whiteBlack.SetClassCount(5);
    EXPECT_EQ(whiteBlack.GetPaletteItems(),
              (QList<PaletteItem> { Solid(Qt::white), Solid(QColor(192, 192, 192)), Solid(QColor(128, 128, 128)),
                                    Solid(QColor(64, 64, 64)), Solid(Qt::black) }));

    // With three key items and five classes the middle key lands on class 2, and each half is a
    // ramp of its own. Green rises by 255 / 2 = 127 in the first half, and red falls from 255 to
    // 128 in the second.
    MClassPalette traffic(QStringLiteral("t"), Solid(Qt::red), Solid(Qt::yellow), Solid(Qt::green));
    traffic.SetClassCount(5);
    const QList<PaletteItem> items = traffic.GetPaletteItems();
    EXPECT_EQ(items[0], Solid(Qt::red));
    EXPECT_EQ(items[1], Solid(QColor(255, 127, 0)));
    EXPECT_EQ(items[2], Solid(Qt::yellow));
    EXPECT_EQ(items[3], Solid(QColor(128, 255, 0)));
    EXPECT_EQ(items[4], Solid(Qt::green));

    MClassPalette four({ Qt::red, Qt::green, Qt::blue, Qt::black }, QStringLiteral("4"));
    // With fewer classes than key items the outer keys are kept and the inner ones dropped.
    four.SetClassCount(2);
    EXPECT_EQ(four.GetPaletteItems(), (QList<PaletteItem> { Solid(Qt::red), Solid(Qt::black) }));

    MClassPalette patterns(QStringLiteral("p"), PaletteItem { Qt::white, 1, 1 }, PaletteItem { Qt::black, 8, 1 }, true);
    // Whatever the class count, the ends must keep the key brushes exactly and the steps between
    // must stay within 1 to 8. Nine classes over eight patterns have to repeat at least one.
    for (int n = 2; n <= 9; ++n) {
        patterns.SetClassCount(n);
        const QList<PaletteItem> ramp = patterns.GetPaletteItems();
        EXPECT_EQ(ramp.first().brush, 1);
        EXPECT_EQ(ramp.last().brush, 8);
        for (const PaletteItem& item : ramp) {
            EXPECT_GE(item.brush, 1);
            EXPECT_LE(item.brush, 8);
        }
    }
    // A ramp of one item would make the divisor n - 1 zero. The next two calls go out of range
    // with brush 9 and with the fraction 1.5.
    EXPECT_THROW(MClassPalette::InterpolatePaletteItems(Qt::white, Qt::black, 1), velt_error);
    EXPECT_THROW(MClassPalette::InterpolateBrushPattern(1, 9, 0.5), velt_error);
    EXPECT_THROW(MClassPalette::InterpolateBrushPattern(1, 8, 1.5), velt_error);

    MClassPalette single(QStringLiteral("1"), Solid(Qt::red), Solid(Qt::blue), false);
    // A single key item is accepted by the setter. The error comes only when the ramp is asked
    // for, since there is no second end to interpolate to.
    single.SetKeyItems({ Solid(Qt::red) });
    single.SetClassCount(3);
    EXPECT_THROW(single.GetPaletteItems(), velt_error);
}

TEST(ClassPalette, RecordRoundTripsAndSurvivesDamage)
{
    // This has to stay in scope for the whole test, because each Restore below runs under the
    // version it sets.
    LoadingVersionScope version(serializationVersionNumber);
    MClassPalette palette(QStringLiteral("Blue-yellow-red"), PaletteItem { Qt::blue, 2, 1 },
                          PaletteItem { Qt::red, 6, 1 }, true);
    palette.SetClassCount(4);
    palette.SetPaletteItem(MDatum(QStringLiteral("x")), Solid(Qt::green));
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { palette.Save(out); });

    // The receiver differs from the written palette in name, key items and pattern flag, so the
    // matches below can come only from the record.
    MClassPalette read(QStringLiteral("other"), Solid(Qt::white), Solid(Qt::white), false);
    QDataStream in(bytes);
    EXPECT_TRUE(read.Restore(in));
    EXPECT_EQ(read.GetName(), QStringLiteral("Blue-yellow-red"));
    EXPECT_EQ(read.GetClassCount(), 4);
    EXPECT_TRUE(read.GetInterpolatePatterns());
    EXPECT_EQ(read.GetKeyItems(), palette.GetKeyItems());
    EXPECT_EQ(read.GetPaletteItems(), palette.GetPaletteItems());
    EXPECT_EQ(read.GetPaletteItem(MDatum(QStringLiteral("x")), 0), Solid(Qt::green));

    // Every cut of the record reads without harm: the key items read are a leading part of the
    // written ones (their list reader stops where the stream ends).
    for (int cut = 0; cut < bytes.size(); ++cut) {
        MClassPalette damaged(QStringLiteral("d"), Solid(Qt::white), Solid(Qt::white), false);
        QDataStream truncated(bytes.left(cut));
        // Restore may accept or refuse a shortened record; both are fine as long as an accepted
        // one holds no invented key items.
        if (damaged.Restore(truncated))
            EXPECT_EQ(damaged.GetKeyItems(), palette.GetKeyItems().mid(0, damaged.GetKeyItems().size())) << cut;
    }
    // A huge stored count with nothing behind it allocates nothing.
    const QByteArray hostile =
        StreamBytes([](QDataStream& out) { out << QStringLiteral("h") << quint32(0xFFFFFFF0u); });
    MPalette victim(QStringLiteral("v"), 1);
    QDataStream hostileIn(hostile);
    EXPECT_FALSE(victim.Restore(hostileIn));
}
