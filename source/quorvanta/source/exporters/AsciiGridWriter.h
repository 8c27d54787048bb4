#pragma once
// Writes a raster dataset as ESRI ASCII grids, one text file per time stamp of its first
// realization, named "<dataset> <stamp>.txt" inside the chosen folder. The north row comes first,
// as the raster's pixel order has it and as ASCII grid readers expect.

#include <QString>

class MGeoData;

class AsciiGridWriter
{
public:
    // Writes the files under the shared progress dialog and tells the user what went wrong
    // ("Expecting raster geography", "The file could not be created"). False when nothing or not
    // everything was written; a cancel deletes the file being written and keeps the earlier ones.
    static bool Export(MGeoData& geography, int datasetId, const QString& folder);

    // The file name for a dataset name and stamp text: path separators and control characters
    // become "_", so the file stays inside the folder whatever the dataset is called.
    static QString FileName(const QString& datasetName, const QString& stampText);
    // A decimal as C's %.15g writes it.
    static QString Number(double value);
};
