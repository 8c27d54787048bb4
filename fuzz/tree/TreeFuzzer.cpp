// The spatial tree stream in each of its layouts (chosen by the first byte), then every record's
// object read back and a query over the tree's box.

#include "FuzzInput.h"
#include "HilbertTree.h"
#include "HilbertTreeRecordLoader.h"

#include <QDataStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    QByteArray bytes = FuzzInput::Bytes(data, size);
    const int version = FuzzInput::TakeVersion(bytes);
    FuzzInput::Refusable([&] {
        QDataStream in(bytes);
        HilbertTree tree;
        if (!tree.Open(in, version, nullptr))
            return;
        for (int id : tree.GetAllRecordIds()) {
            HilbertTreeRecordLoader loan(&tree, id);
            loan.GetTreeObject();
        }
        QVector<int> ids;
        tree.OverlapsMBRs(tree.GetBounds(), ids);
    });
    return 0;
}
