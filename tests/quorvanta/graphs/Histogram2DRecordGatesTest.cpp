// The two-dimensional histogram's own record as projects of older versions wrote it, assembled
// byte by byte with no layer: before 202002 two colours stand where the look is and the look stays
// that of a new widget; before 400000 the canvas has its older form, the axis fields come first
// and the histogram keeps no titles or ticks of its own. A record with the look read as the version
// before it is left over, and a correction code no dialog offers is refused as damage.

#include "LoadingVersionScope.h"
#include "ShellApplication.h"
#include "plots/M2DHistogramWidget.h"
#include "schemes/MClassPalette.h"

#include <QBuffer>
#include <QDataStream>
#include <QFont>
#include <QtEndian>

#include <limits>

#include <gtest/gtest.h>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const DataId kX(0x10001), kY(0x10002), kCell(0x10003);

struct Look
{
    qint32 correction = 2;
};

void WriteLittleEndian(QDataStream& out, double value)
{
    uchar bytes[8];
    qToLittleEndian(value, bytes);
    out.writeRawData(reinterpret_cast<const char*>(bytes), 8);
}

// The record of a 5 x 4 histogram of x by y with the means of the cell dataset, the x bounds given
// as 0 to 8, labelled bins, in the form the version wrote. The axis fields say 6 and 5 ticks and
// titles "H" and "V" wherever the version keeps them.
QByteArray OldRecord(int version, const Look& look = Look())
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    // The canvas: from 400000 the world, its scale, the fit flag and the centre; from 180000 to
    // 399999 the world's corners as little-endian doubles, the fit flag, the centre, the visible
    // rectangle and an unused int. Then the title font.
    if (version >= 400000) {
        out << QRectF(0, 0, 8, 4) << 1.0 << qint8(1) << QPointF(4, 2);
    } else {
        for (double corner : { 0.0, 0.0, 8.0, 4.0 })
            WriteLittleEndian(out, corner);
        out << qint8(1) << QPointF(4, 2) << QRectF(0, 0, 8, 4) << qint32(0);
    }
    out << QFont();
    if (version < 400000)
        out << qint32(5) << QFont() << qint32(1) << qint32(6) << qint32(5) << QStringLiteral("H")
            << QStringLiteral("V");
    out << kX << kY << kCell << qint32(5) << qint32(4);
    if (version >= 400000)
        out << QStringLiteral("H") << QStringLiteral("V") << qint32(6) << qint32(5);
    // Bounds given for x only, equal intervals, labelled bins, means rather than proportions.
    out << qint8(1) << qint8(0) << 0.0 << 8.0 << 0.0 << 0.0 << true << qint8(1) << qint8(0);
    if (version >= 202002) {
        out << qint8(0);
        MClassPalette({ QColor(0, 0, 0), QColor(240, 240, 240) }, QStringLiteral("Black to white")).Save(out);
        out << qint8(1) << qint32(99) << 0.1 << look.correction << QColor(1, 2, 3) << QColor(4, 5, 6);
    } else {
        out << QColor(7, 8, 9) << QColor(10, 11, 12);
    }
    out << qint32(0);
    return buffer.data();
}

// Whether the record read as the version came to its end with the stream sound.
bool ReadWhole(QByteArray bytes, int version, M2DHistogramWidget& graph)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    LoadingVersionScope scope(version);
    graph.Restore(in);
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

TEST(Histogram2DRecordGates, EachVersionsFieldsAreReadWhereItWroteThem)
{
    const struct
    {
        int written;
        int read;
        bool whole;
        bool withLook;
    } cases[] = {
        { 202001, 202001, true, false },
        { 202002, 202002, true, true },
        { 399999, 399999, true, true },
        { 400000, 400000, true, true },
        // Read as the version before its gate, the look is taken for the two colours and what
        // follows them, and the record does not come out whole.
        { 202002, 202001, false, false },
    };
    const M2DHistogramWidget fresh;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.written << " read as " << c.read);
        M2DHistogramWidget graph;
        EXPECT_EQ(ReadWhole(OldRecord(c.written), c.read, graph), c.whole);
        if (!c.whole)
            continue;
        // The datasets and bins go to the layers, of which these records hold none; the fields
        // after them show that they were read where they stand.
        EXPECT_EQ(graph.GetXTickCount(), 6);
        EXPECT_EQ(graph.GetYTickCount(), 5);
        // The histogram's own titles are given to the axes with its layer; the older records' axis
        // fields give theirs at once.
        if (c.read < 400000) {
            EXPECT_EQ(graph.GetXAxisTitle(), QStringLiteral("H"));
            EXPECT_EQ(graph.GetYAxisTitle(), QStringLiteral("V"));
        }
        EXPECT_TRUE(graph.mLabelBins);
        if (c.withLook) {
            EXPECT_EQ(graph.mPalette.GetName(), QStringLiteral("Black to white"));
            EXPECT_FALSE(graph.mEqualIntervalColorClasses);
            EXPECT_EQ(graph.mRandomizations, 99);
            EXPECT_EQ(graph.mAlpha, 0.1);
            EXPECT_EQ(graph.mCorrection, 2);
            EXPECT_EQ(graph.mSigLowColor, QColor(1, 2, 3));
            EXPECT_EQ(graph.mSigHighColor, QColor(4, 5, 6));
        } else {
            // The two colours of the oldest records are passed over: the look is a new widget's.
            EXPECT_EQ(graph.mPalette.GetName(), fresh.mPalette.GetName());
            EXPECT_EQ(graph.mEqualIntervalColorClasses, fresh.mEqualIntervalColorClasses);
            EXPECT_EQ(graph.mRandomizations, 999);
            EXPECT_EQ(graph.mAlpha, 0.05);
            EXPECT_EQ(graph.mCorrection, 0);
            EXPECT_EQ(graph.mSigLowColor, fresh.mSigLowColor);
            EXPECT_EQ(graph.mSigHighColor, fresh.mSigHighColor);
        }
    }
}

TEST(Histogram2DRecordGates, ACorrectionNoDialogOffersIsRefused)
{
    // 0 no correction, 1 Bonferroni, 2 Holm, 3 false discovery rate, 4 joint empirical frequency.
    const struct
    {
        qint32 correction;
        bool read;
    } cases[] = {
        { 0, true }, { 4, true }, { 5, false }, { -1, false }, { std::numeric_limits<qint32>::max(), false }
    };
    for (const auto& c : cases) {
        Look look;
        look.correction = c.correction;
        M2DHistogramWidget graph;
        EXPECT_EQ(ReadWhole(OldRecord(400000, look), 400000, graph), c.read) << c.correction;
    }
}
