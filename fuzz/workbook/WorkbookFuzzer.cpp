// The Excel 97-2003 workbook reader: the compound document, then the BIFF8 globals and every row
// block of the first worksheet. Damaged input must end in a status.

#include "importers/BiffWorkbook.h"
#include "importers/CompoundDocument.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QByteArray stream;
    bool littleEndian = true;
    if (CompoundDocument::ReadWorkbookStream(file, stream, littleEndian) != CompoundDocument::Ok)
        return 0;
    BiffWorkbook book(stream, littleEndian);
    if (book.ReadGlobals() != BiffWorkbook::Ok)
        return 0;
    for (int block = 0; block < book.BlockCount(); ++block) {
        QList<BiffWorkbook::SheetRow> rows;
        book.ReadBlock(block, rows);
        for (const BiffWorkbook::SheetRow& row : rows) {
            for (const BiffWorkbook::SheetCell& cell : row.cells)
                book.DateOfSerial(cell.value.toDouble());
        }
    }
    return 0;
}
