/*
 * Writes a raster dataset as ASCII grid text files, one for each of its time stamps. Export first
 * refuses geographies that are not rasters or whose pixels are not square, then writes a header
 * and the cells row by row for each stamp. WriteCell and Number turn values into text, and
 * FileName makes the name from the dataset and the stamp. A cancelled or failed file is removed,
 * but files finished for earlier stamps stay in the folder.
 */
#include "exporters/AsciiGridWriter.h"

#include <ApplicationNames.h>
#include <GeoProps.h>
#include <MDataSource.h>
#include <MGeoData.h>
#include <VELT_ConstDataContainer.h>
#include <VELT_Progress.h>
#include <velt_error.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

void Warn(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, applicationName, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// The missing test comes first, so a missing cell's stored value is never printed. Signed and
// unsigned integers are read apart, which keeps large unsigned values from turning negative.
void WriteCell(QTextStream& out, const VELT_ConstDataContainer& values, int index)
{
    if (values.isMissing(index))
        out << "-9999";
    else if (values.isDecimalData())
        out << AsciiGridWriter::Number(values.value(index));
    else if (values.isUnsignedIntegerData())
        out << QString::number(static_cast<quint64>(values.uintvalue(index)));
    else
        out << QString::number(static_cast<qint64>(values.intvalue(index)));
}

// The tolerance is relative, to let rounding noise pass: 30 against 30.00000001 is accepted, 30
// against 30.0000001 is not.
bool SquarePixels(const GeoProps& properties)
{
    return std::abs(properties.pixelWidth - properties.pixelHeight)
           <= 1e-9 * std::max(std::abs(properties.pixelWidth), std::abs(properties.pixelHeight));
}

} // namespace

// Fifteen significant digits print 0.1 as 0.1, where 17 would give 0.10000000000000001.
QString AsciiGridWriter::Number(double value) { return QString::number(value, 'g', 15); }

// A slash left in the name would be taken as a folder by filePath. Dataset "Zn/Pb" with stamp "3
// May 2001" gives "Zn_Pb 3 May 2001.txt".
QString AsciiGridWriter::FileName(const QString& datasetName, const QString& stampText)
{
    QString name = datasetName + QLatin1Char(' ') + stampText + QStringLiteral(".txt");
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return name;
}

bool AsciiGridWriter::Export(MGeoData& geography, int datasetId, const QString& folder)
{
    const GeoProps properties = geography.GetProperties();
    MDataSource* source = geography.GetDataSource();
    VELT_ASSERT_MSG(source, "ds");
    VELT_ASSERT_MSG(source->GetDataset(datasetId), "dset");
    if (properties.geoType != GeoProps::Raster) {
        Warn(QStringLiteral("Expecting raster geography"));
        return false;
    }
    // The format has one cell size; a grid of other pixels would be written with the wrong shape.
    if (!SquarePixels(properties)) {
        Warn(QStringLiteral("The raster's pixels are not square, which an ASCII grid cannot describe"));
        return false;
    }
    const QString name = source->GetDisplayName(datasetId);
    const QList<TimeStamp> stamps = source->GetCommonTimeStamps(datasetId, 0);
    const int rows = properties.rows;
    const int columns = properties.columns;
    VELT_Progress progress("Exporting GRD ASCII", "Exporting dataset...", "Cancel");
    // With no stamps nothing is written and the result is still true.
    for (int t = 0; t < stamps.size(); ++t) {
        const QString stampText = stamps[t].toString(properties.timeFormat, "d MMM yyyy", "hh:mm:ss");
        QFile file(QDir(folder).filePath(FileName(name, stampText)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Warn(QStringLiteral("The file could not be created"));
            return false;
        }
        QTextStream out(&file);
        out << "ncols\t\t\t" << columns << '\n'
            << "nrows\t\t\t" << rows << '\n'
            << "xllcorner\t\t" << Number(std::min(properties.bounds.left(), properties.bounds.right())) << '\n'
            << "yllcorner\t\t" << Number(std::min(properties.bounds.top(), properties.bounds.bottom())) << '\n'
            << "cellsize\t\t" << Number(properties.pixelWidth) << '\n'
            << "NODATA_value\t-9999\n";
        const VELT_ConstDataContainer values(datasetId, stamps[t].timeInInterval(), 0, false);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    out << '\t';
                // Cells are stored row after row: with 10 columns, row 2 and column 3 give index
                // 23. Where the data ends early the rest is filled with -9999, so the file keeps
                // the size its header states.
                const int index = r * columns + c;
                if (index < values.count())
                    WriteCell(out, values, index);
                else
                    out << "-9999";
            }
            if (r + 1 < rows)
                out << '\n';
            // Finished stamps plus the done part of this one: with 4 stamps, t = 1 and row 50 of
            // 100 give 37.
            const int percent = static_cast<int>((double(r) / rows + t) * 100.0 / stamps.size());
            if (!VELT_Progress::UpdateProgress(percent, nullptr)) {
                out.flush();
                file.close();
                file.remove();
                return false;
            }
        }
        // The stream's buffer goes to the file first, then the file's own buffer to the disk. Only
        // after both can a failed write, such as on a full disk, be noticed.
        out.flush();
        if (out.status() != QTextStream::Ok || !file.flush()) {
            file.close();
            file.remove();
            Warn(QStringLiteral("The file could not be created"));
            return false;
        }
    }
    return true;
}
