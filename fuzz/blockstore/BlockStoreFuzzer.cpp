// The block store's two stream forms: the builder's block stream and the project stream, plain or
// compressed block by block (chosen by the first byte), then every block read back.

#include "DataManager.h"
#include "FuzzInput.h"

#include <QDataStream>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    if (size == 0)
        return 0;
    const int form = data[0] % 3;
    const QByteArray bytes = FuzzInput::Bytes(data + 1, size - 1);
    FuzzInput::Refusable([&] {
        DataManager store;
        store.SetTemporaryFolder(FuzzInput::ScratchFolder());
        store.SetCacheBudget(1 << 20);
        store.OpenTemporaryFile();
        QDataStream in(bytes);
        const bool read = form == 0 ? store.RestoreData(in, nullptr) : store.RestoreProjectData(in, form == 2, nullptr);
        if (!read)
            return;
        // The next id is the file's word and may be far above the ids it holds; the first ids will do.
        QByteArray block;
        const int ids = std::min(store.NextBlockId(), 4096);
        for (int id = 0; id < ids; ++id)
            store.ReadBlock(id, block);
    });
    return 0;
}
