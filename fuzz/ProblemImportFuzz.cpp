#include "ProblemImportFuzz.h"

#include "FuzzController.h"
#include "FuzzInput.h"
#include "dialogs/ImportProblemFileDlg.h"
#include "importers/ProblemFile.h"
#include "methods/MethodsInterface.h"
#include "shell/Controller.h"
#include "shell/ProblemImportRun.h"

#include <QBuffer>
#include <QDir>
#include <QLibrary>
#include <QRadioButton>

#include <cstdlib>

namespace {

// The files the problems name, each once: a data set's with its extension, a weight file's with its.
QStringList NamedFiles(const QList<ProblemDefinition>& problems)
{
    QStringList files;
    auto add = [&files](const QString& file) {
        if (!files.contains(file, Qt::CaseInsensitive))
            files << file;
    };
    for (const ProblemDefinition& problem : problems) {
        add(problem.dataSet + QStringLiteral(".DAT"));
        for (const QString& weights : problem.weightFiles)
            add(weights + QStringLiteral(".GAL"));
    }
    return files;
}

} // namespace

int FuzzProblemImport(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    QLibrary* regression = controller.GetMethodsInterface()->GetStatsModules().value(QStringLiteral("Regression"));
    const auto import = regression
        ? reinterpret_cast<ProblemImportRun::ImportFunction>(regression->resolve("ImportQuorvantaProblem"))
        : nullptr;
    if (!import) {
        std::fprintf(stderr, "The Regression plug-in's problem import is not loaded\n");
        std::abort();
    }
    QDir folder(FuzzInput::ScratchFolder() + QStringLiteral("/problems"));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));

    QVector<QByteArray> parts = FuzzInput::Split(FuzzInput::Bytes(data, size), 2);
    QBuffer device(&parts[0]);
    device.open(QIODevice::ReadOnly);
    QList<ProblemDefinition> problems;
    QString error;
    if (!ProblemFile::Read(device, problems, error))
        return 0;
    const QStringList files = NamedFiles(problems);
    parts = FuzzInput::Split(FuzzInput::Bytes(data, size), 1 + files.size());
    const QString problemPath = folder.filePath(QStringLiteral("problems.txt"));
    if (!FuzzInput::WriteFile(problemPath, parts[0]))
        std::abort();
    for (int i = 0; i < files.size(); ++i)
        if (!FuzzInput::WriteFile(folder.filePath(files[i]), parts[i + 1]))
            std::abort();

    // The dialog as the user leaves it: the file chosen, one provisional geography of as many
    // objects as the first data set has rows.
    ImportProblemFileDlg dialog(true, &controller);
    dialog.mProblemFile = problemPath;
    dialog.shapefileRadioButton->setChecked(false);
    int rows = 0;
    const QString first = ProblemFile::DataFile(folder.path(), problems.first().dataSet);
    if (first.isEmpty() || !ImportProblemFileDlg::dataSetReader(first, rows, error))
        return 0;
    dialog.mObjectCount = rows;
    ProblemImportRun(controller, dialog, import).Run();
    controller.MarkProjectClean();
    controller.commandNew();
    return 0;
}
