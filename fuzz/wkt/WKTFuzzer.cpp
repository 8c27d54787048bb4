// The well-known-text reader of .prj files, and the projection description made from what it read.

#include "FuzzInput.h"
#include "KRProjectionInfo.h"
#include "WKTParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    // The reader takes a C string, as the .prj file's text is handed to it.
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    FuzzInput::Refusable([&] {
        WKTInfo info;
        QString error;
        if (!ParseWKTString(text.constData(), info, error))
            return;
        KRProjectionInfo projection;
        projection.SetWKTString(QString::fromLatin1(text));
        projection.SetWKTInfo(info);
        projection.GetLinUnitConversion();
    });
    return 0;
}
