// The geography stream: a geography record opened and, when accepted, asked its boxes and queries.

#include "FuzzInput.h"
#include "GeographyUse.h"
#include "Kestrels.h"

#include <QDataStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    FuzzInput::Refusable([&] {
        QDataStream in(bytes);
        Kestrels geography;
        if (geography.Open(in, nullptr))
            UseGeography(geography);
    });
    return 0;
}
