// Where File > Export > Geography proposes to write, as a user meets it: columbus imported through
// File > Import from the program's tutorials (where a first start leaves the last folder) or from a
// folder of the user's, the export dialog's Save pressed, and the save dialog's folder and name
// read as it opens before a path is typed into it. The tutorial's own files stay as they were.

#include "../importdialogs/ImportDialogFixture.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFileDialog>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class ExportStartFolder : public ImportDialogFixture
{
protected:
    // The folder and the name the save dialog proposed.
    struct Proposal
    {
        QString folder;
        QString name;
    };

    // Imports the shapefile as a user does: Browse, its path typed, OK with the default stamp.
    MGeoVectorData* ImportFrom(const QString& path, const QString& name)
    {
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            Press(dialog, "OKButton");
        });
        return Geography(name);
    }

    // File > Export > Geography: Save pressed in the export dialog with its own choices, the save
    // dialog's proposal read, then the target typed into it.
    Proposal ExportTo(const QString& target)
    {
        Proposal proposal;
        bool shown = false;
        script.On("ExportGeographyDlg", [this, &shown, &proposal, target](QWidget* dialog) {
            shown = true;
            DialogScript::Later(dialog, [this, dialog, &proposal, target] {
                EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("exportFormatComboBox"))->currentText(),
                          QStringLiteral("Shapefile"));
                script.On("QFileDialog", [&proposal, target](QWidget* modal) {
                    auto* files = qobject_cast<QFileDialog*>(modal);
                    ASSERT_TRUE(files);
                    proposal.folder = QFileInfo(files->directory().absolutePath()).canonicalFilePath();
                    proposal.name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                    DialogScript::TypePath(target)(modal);
                });
                Press(dialog, "OKButton");
            });
        });
        QAction* action = Action("Geography");
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".dbf"))) << qPrintable(target);
        EXPECT_TRUE(script.boxes.isEmpty()) << qPrintable(script.boxes.join(QLatin1Char('\n')));
        EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join(QStringLiteral(", ")));
        return proposal;
    }

    static QByteArray Digest(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    static QString Canonical(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }
};

// A first start leaves the last folder in the tutorials; the import from there keeps it there. The
// save dialog starts in the home folder instead, which holds no columbus, and nothing of the
// tutorial's shapefile changes.
TEST_F(ExportStartFolder, AGeographyFromTheTutorialsIsNotProposedBackIntoThem)
{
    const QString tutorials = QCoreApplication::applicationDirPath() + QStringLiteral("/Tutorials");
    const QString source = tutorials + QStringLiteral("/columbus");
    ASSERT_TRUE(QFileInfo(source + QStringLiteral(".shp")).isFile());
    QMap<QString, QByteArray> before;
    for (const char* suffix : { ".shp", ".shx", ".dbf" })
        before.insert(QLatin1String(suffix), Digest(source + QLatin1String(suffix)));
    ProcessValues::lastFolder = tutorials;
    ASSERT_TRUE(ImportFrom(source + QStringLiteral(".shp"), QStringLiteral("columbus")));
    ASSERT_EQ(Canonical(ProcessValues::lastFolder), Canonical(tutorials));

    const QString target = folder.filePath(QStringLiteral("columbus export"));
    const Proposal proposal = ExportTo(target);
    EXPECT_EQ(proposal.folder, Canonical(QDir::homePath()));
    EXPECT_EQ(proposal.name, QStringLiteral("columbus.shp"));
    for (auto file = before.constBegin(); file != before.constEnd(); ++file)
        EXPECT_EQ(Digest(source + file.key()), file.value()) << qPrintable(file.key());
    EXPECT_EQ(Canonical(ProcessValues::lastFolder), Canonical(folder.path()));
}

// Imported from a folder of the user's, the geography is proposed beside its shapefile under a name
// that no file there has, and a second export gets the next such name.
TEST_F(ExportStartFolder, BesideTheImportedShapefileTheProposedNameReplacesNothing)
{
    const QString source = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    const QByteArray shapes = Digest(source);
    ASSERT_TRUE(ImportFrom(source, QStringLiteral("columbus")));

    const Proposal first = ExportTo(folder.filePath(QStringLiteral("columbus_2")));
    EXPECT_EQ(first.folder, Canonical(folder.path()));
    EXPECT_EQ(first.name, QStringLiteral("columbus_2.shp"));
    const Proposal second = ExportTo(folder.filePath(QStringLiteral("columbus_3")));
    EXPECT_EQ(second.folder, Canonical(folder.path()));
    EXPECT_EQ(second.name, QStringLiteral("columbus_3.shp"));
    EXPECT_EQ(Digest(source), shapes);
}

} // namespace
