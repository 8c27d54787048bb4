// The Regression plug-in's model store as a project holds it (first byte: the data version, one of
// the versions at which the maps a file holds change). Whatever was read must save and read back
// to the same bytes. The models find every even dataset id and every odd geography id, so that the
// checks after reading remove some of them.

#include "FuzzInput.h"
#include "RegressionModelManager.h"

#include <QBuffer>
#include <QDataStream>

#include <cstdlib>
#include <iterator>

namespace {

int TakeStoreVersion(QByteArray& input)
{
    static const int versions[] = { 120000, 170000, 170100, 170500, 180000, 180045, 180046,
                                    180097, 180098, 201045, 201046, 202000, 202001, 202006 };
    if (input.isEmpty())
        return 202006;
    const unsigned char choice = static_cast<unsigned char>(input.at(0));
    input.remove(0, 1);
    return versions[choice % std::size(versions)];
}

QByteArray Saved(const RegressionModelManager& store)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    store.SaveToStream(out);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const int version = TakeStoreVersion(input);
    ModelDataAccess& access = ModelDataAccess::Current();
    access.datasetExists = [](int id) { return id % 2 == 0; };
    access.geographyExists = [](int id) { return id % 2 != 0; };
    access.isCategorical = [](int) { return false; };
    access.uniqueTexts = [](int) { return QStringList(); };
    access.datasetName = [](int) { return QString(); };
    access.geographyName = [](int) { return QString(); };

    RegressionModelManager store;
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    store.RestoreFromStream(in, version);
    if (buffer.pos() > input.size())
        std::abort();

    const QByteArray saved = Saved(store);
    RegressionModelManager again;
    QDataStream back(saved);
    again.RestoreFromStream(back, 202006);
    if (back.status() != QDataStream::Ok || !back.atEnd() || Saved(again) != saved)
        std::abort();
    return 0;
}
