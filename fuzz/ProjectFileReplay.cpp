// Replays inputs through the project reader: every file of the folders given, inputs made here
// from a saved project (each prefix at a stride, and single flipped bits), and projects whose
// nested sections go as deep as the inputs that once overflowed the reader's stack.

#include "DeepNestingInputs.h"
#include "FuzzController.h"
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

// Each section as deep as the input that found it, and one level past the reader's limit, and the
// logs whose nesting hides in character references or in what the view writes back; -1 when the
// project to nest them in could not be made.
int ReplayDeepNesting()
{
    DeepNestingInputs deep;
    if (!deep.SaveBase(FuzzController()))
        return -1;
    const struct
    {
        DeepNestingInputs::Section section;
        int levels;
    } inputs[] = {
        { DeepNestingInputs::VariogramTree, 60000 },   { DeepNestingInputs::TaskTabXml, 30000 },
        { DeepNestingInputs::ColorSchemeXml, 300000 }, { DeepNestingInputs::MapInMap, 2000 },
        { DeepNestingInputs::VariogramTree, 9 },       { DeepNestingInputs::TaskTabXml, 17 },
        { DeepNestingInputs::ColorSchemeXml, 17 },     { DeepNestingInputs::MapInMap, 2 },
        { DeepNestingInputs::LogTables, 20 },          { DeepNestingInputs::LogTables, 6000 },
        { DeepNestingInputs::LogTables, 100000 },      { DeepNestingInputs::LogDivs, 6000 },
        { DeepNestingInputs::LogDivs, 100000 },
    };
    QList<QByteArray> projects;
    for (const auto& input : inputs)
        projects.append(deep.Nested(input.section, input.levels));
    for (const DeepNestingInputs::Log& log :
         DeepNestingInputs::HiddenLogs() + DeepNestingInputs::LogsWrittenBackPastTheLimits())
        projects.append(deep.WithLog(log.html));
    for (const QByteArray& bytes : projects) {
        if (bytes.isEmpty())
            return -1;
        Replay(bytes);
    }
    return int(projects.size());
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray seed = FuzzProjectSeed();
    if (seed.isEmpty()) {
        std::printf("the seed project could not be saved\n");
        return 1;
    }
    const int deep = ReplayDeepNesting();
    if (deep < 0) {
        std::printf("the deeply nested projects could not be made\n");
        return 1;
    }
    int inputs = deep + ReplayVaried(seed);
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
