// Raster datasets written as ESRI ASCII grids and read back by GDAL (gdalinfo, gdal_translate -of
// XYZ): the header, the cell values at their cell centres, the north row first, missing cells,
// one file per stamp, cancelling, file names that stay inside the chosen folder, and exports that
// are refused or fail on a full disk, which warn and leave no file.

#include "ApplicationNames.h"
#include "FileSizeLimit.h"
#include "InstalledController.h"
#include "ModalAnswerer.h"
#include "WidgetApplication.h"
#include "exporters/AsciiGridWriter.h"

#include <MGeoData.h>
#include <RasterAPI.h>
#include <TimeConversionAPI.h>
#include <VELT_Progress.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

const auto* const widgetEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

class GridExport : public InstalledController
{
protected:
    // A grid of the given shape over [x, x + columns * width] x [y, y + rows * height], one
    // decimal dataset "name" with images over [0,10), [10,20) and [20,30] (missing flag -1).
    int MakeRaster(const QString& name, int rows, int columns, double x, double y, double width, double height,
                   const QVector<QVector<double>>& images)
    {
        geography = VELT_CreateNewRasterGeography("grid", rows, columns, QRectF(x, y, columns * width, rows * height),
                                                  TimeStamp(0, 30, true, true).toInterval(), PlainNumber, {}, {});
        EXPECT_GE(geography, 0);
        const int id = VELT_NewRasterDataset(geography, name, 256, 64, 1, QString());
        for (int t = 0; t < images.size(); ++t)
            EXPECT_TRUE(VELT_AddRasterValues(id, 0, TimeStamp(10 * t, 10 * t + 10, true, t == 2).toInterval(),
                                             images[t], -1.0, true, false));
        return id;
    }

    MGeoData& Geography() { return *controller.GetGeoData().value(geography); }

    static QString Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    int geography = -1;
};

TEST_F(GridExport, GdalReadsEachValueAtItsCellCentre)
{
    // 3 columns, 2 rows of 30 m pixels from (500000.5, 4100000); the second cell is missing.
    const int id = MakeRaster("cells", 2, 3, 500000.5, 4100000, 30, 30, { { 1.5, -1, 2, 3, 4, 5.25 } });
    ASSERT_TRUE(AsciiGridWriter::Export(Geography(), id, dir.path()));
    ASSERT_EQ(Files().size(), 1);
    const QString path = dir.filePath(Files().first());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The layout as written, tabs and all, with no line feed after the last row.
    EXPECT_EQ(QString::fromLatin1(file.readAll()),
              "ncols\t\t\t3\nnrows\t\t\t2\nxllcorner\t\t500000.5\nyllcorner\t\t4100000\ncellsize\t\t30\n"
              "NODATA_value\t-9999\n1.5\t-9999\t2\n3\t4\t5.25");

    const QString info = Run("gdalinfo", { path });
    EXPECT_TRUE(info.contains("Size is 3, 2")) << info.toStdString();
    EXPECT_TRUE(info.contains("Origin = (500000.500000000000000,4100060.000000000000000)")) << info.toStdString();
    EXPECT_TRUE(info.contains("Pixel Size = (30.000000000000000,-30.000000000000000)")) << info.toStdString();
    EXPECT_TRUE(info.contains("NoData Value=-9999")) << info.toStdString();
    // Row 0 of the raster is its north row: its centres lie at y = 4100060 - 15.
    const QString xyz = Run("gdal_translate", { "-q", "-of", "XYZ", path, "/vsistdout/" });
    QStringList lines = xyz.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList { "500015.5 4100045 1.5", "500045.5 4100045 -9999", "500075.5 4100045 2",
                                    "500015.5 4100015 3", "500045.5 4100015 4", "500075.5 4100015 5.25" }));
}

TEST_F(GridExport, NumbersAsPrintfG15)
{
    // Values from C's printf("%.15g"), which the layout names.
    struct Case
    {
        double value;
        const char* text;
    };
    for (const Case& c :
         { Case { 0.0001, "0.0001" }, Case { 0.00001, "1e-05" }, Case { 2.0 / 3.0, "0.666666666666667" },
           Case { 1e15, "1e+15" }, Case { 123456789012345.0, "123456789012345" }, Case { -2.5, "-2.5" } })
        EXPECT_EQ(AsciiGridWriter::Number(c.value), c.text) << c.text;
}

TEST_F(GridExport, OneFilePerStampNamedAfterDatasetAndStamp)
{
    const int id = MakeRaster("rain", 1, 2, 0, 0, 1, 1, { { 1, 2 }, { 3, 4 }, { 5, 6 } });
    ASSERT_TRUE(AsciiGridWriter::Export(Geography(), id, dir.path()));
    EXPECT_EQ(Files(), (QStringList { "rain [0, 10).txt", "rain [10, 20).txt", "rain [20, 30].txt" }))
        << Files().join('|').toStdString();
}

TEST_F(GridExport, DateStampsNameTheFile)
{
    const qint64 day = VELT_ConstructTime(DateOnly, 2000, 1, 1, 0, 0, 0);
    geography =
        VELT_CreateNewRasterGeography("grid", 1, 1, QRectF(0, 0, 1, 1), TimeStamp(day).toInterval(), DateOnly, {}, {});
    const int id = VELT_NewRasterDataset(geography, "Rainfall", 256, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(id, 0, TimeStamp(day).toInterval(), QVector<double> { 7 }, -1.0, true, false));
    ASSERT_TRUE(AsciiGridWriter::Export(Geography(), id, dir.path()));
    EXPECT_EQ(Files(), QStringList { "Rainfall [1 Jan 2000, 1 Jan 2000].txt" });
}

TEST_F(GridExport, HostileNamesStayInsideTheFolder)
{
    const int id = MakeRaster("../x", 1, 1, 0, 0, 1, 1, { { 1 } });
    QDir(dir.path()).mkdir("inner");
    ASSERT_TRUE(AsciiGridWriter::Export(Geography(), id, dir.filePath("inner")));
    EXPECT_EQ(QDir(dir.filePath("inner")).entryList(QDir::Files | QDir::Hidden), QStringList { ".._x [0, 10).txt" });
    EXPECT_EQ(Files(), QStringList());
    EXPECT_EQ(AsciiGridWriter::FileName("a\\b\tc\nd", "[0, 1]"), "a_b_c_d [0, 1].txt");
}

TEST_F(GridExport, CancelDuringTheSecondStampKeepsOnlyTheFirstFile)
{
    const int id = MakeRaster("rain", 2, 2, 0, 0, 1, 1, { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } });
    // The bar reaches 33 % with the first row of the second stamp; the user cancels then.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [] {
        if (VELT_Progress::ProgressValue() >= 33)
            VELT_Progress::RequestCancel();
    });
    watcher.start(0);
    EXPECT_FALSE(AsciiGridWriter::Export(Geography(), id, dir.path()));
    EXPECT_EQ(Files(), QStringList { "rain [0, 10).txt" });
}

TEST_F(GridExport, RefusedOrFailedExportsWarnAndLeaveNoFile)
{
    struct Case
    {
        const char* what;
        double pixelWidth;
        const char* folder;
        rlim_t room; // bytes the disk can still take
        const char* box;
    };
    const Case cases[] = {
        // Pixels 2 wide and 1 high have no single cell size.
        { "pixels not square", 2, "", RLIM_INFINITY,
          "The raster's pixels are not square, which an ASCII grid cannot describe" },
        { "a folder that cannot take files", 1, "missing/folder", RLIM_INFINITY, "The file could not be created" },
        // The six header lines alone are longer than the room left.
        { "a disk that fills up", 1, "", 40, "The file could not be created" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = MakeRaster("grid", 1, 2, 0, 0, c.pixelWidth, 1, { { 1, 2 } });
        QStringList boxes;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        {
            std::optional<FileSizeLimit> full;
            if (c.room != RLIM_INFINITY)
                full.emplace(c.room);
            EXPECT_FALSE(AsciiGridWriter::Export(Geography(), id, dir.filePath(QString::fromLatin1(c.folder))));
        }
        EXPECT_EQ(boxes, QStringList { applicationName + QStringLiteral(": ") + QString::fromLatin1(c.box) })
            << qPrintable(boxes.join(QStringLiteral(" | ")));
        EXPECT_EQ(Files(), QStringList()) << qPrintable(Files().join(QStringLiteral(" | ")));
    }
}

} // namespace
