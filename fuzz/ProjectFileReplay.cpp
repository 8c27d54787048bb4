// Replays inputs through the project reader: every file of the folders given, and inputs made
// here from a saved project (each prefix at a stride, and single flipped bits).

#include "ProjectFileFuzz.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <random>

namespace {

int Replay(const QByteArray& bytes)
{
    return FuzzProjectFile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

// The seed itself, its prefixes at a stride and single flipped bits; the number of inputs.
int ReplayVaried(const QByteArray& bytes)
{
    int inputs = 1;
    Replay(bytes);
    std::mt19937 random(unsigned(bytes.size()));
    for (int size = 0; size < bytes.size(); size += 1 + bytes.size() / 64, ++inputs)
        Replay(bytes.left(size));
    for (int n = 0; n < 64 && !bytes.isEmpty(); ++n, ++inputs) {
        QByteArray flipped = bytes;
        const int at = int(random() % unsigned(bytes.size()));
        flipped[at] = char(flipped[at] ^ char(1 << (random() % 8)));
        Replay(flipped);
    }
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray seed = FuzzProjectSeed();
    if (seed.isEmpty()) {
        std::printf("the seed project could not be saved\n");
        return 1;
    }
    int inputs = ReplayVaried(seed);
    for (int i = 1; i < argc; ++i) {
        const QDir folder(QString::fromLocal8Bit(argv[i]));
        for (const QString& name : folder.entryList({ QStringLiteral("*.qzp") }, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            inputs += ReplayVaried(file.readAll());
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
