#include "ProblemImportFuzz.h"

#include "FuzzController.h"
#include "FuzzInput.h"
#include "base/ProgramServices.h"
#include "dialogs/ImportProblemFileDlg.h"
#include "importers/ProblemFile.h"
#include "PluginEntryPoints.h"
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
    const auto import = QV_ENTRY_POINT(regression, ImportQuorvantaProblem);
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
    // The problems before a damaged one are imported too.
    if (!ProblemFile::Read(device, problems, error) && problems.isEmpty())
        return 0;
    const QStringList files = NamedFiles(problems);
    parts = FuzzInput::Split(FuzzInput::Bytes(data, size), 1 + files.size());
    const QString problemPath = folder.filePath(QStringLiteral("problems.txt"));
    if (!FuzzInput::WriteFile(problemPath, parts[0]))
        std::abort();
    // A name no file can take (a zero character in it) stays without a file: the import finds none.
    for (int i = 0; i < files.size(); ++i)
        FuzzInput::WriteFile(folder.filePath(files[i]), parts[i + 1]);

    // The dialog as the user leaves it: the problem file chosen through its button, which checks
    // the file and its data sets, and one provisional geography for every problem.
    ImportProblemFileDlg dialog(true, &controller);
    const ProgramServices::FileChooser chooser = ProgramServices::fileChooser;
    ProgramServices::fileChooser = [&problemPath](const QString&, const QString&, const QString&, bool) {
        return problemPath;
    };
    dialog.on_filenameButton_clicked();
    ProgramServices::fileChooser = chooser;
    if (dialog.mProblemFile.isEmpty())
        return 0;
    dialog.findChild<QRadioButton*>(QStringLiteral("adHocGeographyRadioButton"))->setChecked(true);
    ProblemImportRun(controller, dialog, import).Run();
    controller.MarkProjectClean();
    controller.commandNew();
    return 0;
}
