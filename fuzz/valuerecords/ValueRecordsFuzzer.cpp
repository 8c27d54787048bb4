// The small records read from blocks and project streams: value slices and series of each type,
// missing sets, weight rows, and the stored point, line and polygon objects. The first byte picks
// the record; a stored object that reads must answer for its box.

#include "FiniteVertices.h"
#include "HilbertTree.h"
#include "FuzzInput.h"
#include "TreeObject.h"
#include "ValueBlockRecord.h"
#include "WeightRowsRecord.h"

#include <QDataStream>

#include <memory>

namespace {
template <typename Value>
void ReadValues(QDataStream& in, bool series)
{
    if (series) {
        QVector<QPair<TimeStamp, Value>> values;
        ValueBlockRecord::ReadSeries(in, values);
    } else {
        QVector<Value> values;
        if (ValueBlockRecord::ReadSlice(in, values)) {
            QSet<int> missing;
            ValueBlockRecord::ReadMissingSet(in, values.size(), missing);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    if (size == 0)
        return 0;
    const int kind = data[0] % 9;
    const QByteArray bytes = FuzzInput::Bytes(data + 1, size - 1);
    FuzzInput::Refusable([&] {
        QDataStream in(bytes);
        switch (kind) {
        case 0: ReadValues<qint32>(in, false); break;
        case 1: ReadValues<double>(in, false); break;
        case 2: ReadValues<QString>(in, false); break;
        case 3: ReadValues<qint32>(in, true); break;
        case 4: ReadValues<double>(in, true); break;
        case 5: ReadValues<QString>(in, true); break;
        case 6: {
            WeightRowsRecord::RowsByTime rows;
            WeightRowsRecord::Restore(in, rows);
            break;
        }
        case 7: WeightRowsRecord::SkipLegacy(in); break;
        default: {
            const std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, HilbertTree::kObjectStreamVersion));
            // Only an object with usable vertices can be built; readers check that before they keep one.
            if (object && HasFiniteVertices(*object))
                object->GetObjectBounds();
            break;
        }
        }
    });
    return 0;
}
