/*
 * Lets the user browse to a geodatabase folder or name one, and keeps the accepted path in mPath.
 * The list widget sourceDirectoryView holds the current folder: the Up button, the Desktop button
 * and the combo box ask it to change, and its directoryChanged signal rebuilds the combo box.
 * Selecting a geodatabase fills in the name field, and gbdFolderSelected goes on to accept(). The
 * name is checked in accept() alone, whichever way the user confirms.
 */
#include "dialogs/OpenSaveGeodatabaseDlg.h"

#include "dialogs/GDBBrowserListWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

OpenSaveGeodatabaseDlg::OpenSaveGeodatabaseDlg(const QString& startDirectory, bool openMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mOpenMode(openMode)
{
    setObjectName(QStringLiteral("OpenSaveGeodatabaseDlgBase"));
    resize(432, 316);
    directoryCombo = new QComboBox(this);
    directoryCombo->setObjectName(QStringLiteral("directoryCombo"));
    upButton = new QToolButton(this);
    upButton->setObjectName(QStringLiteral("upButton"));
    upButton->setIcon(QIcon(QStringLiteral(":/file images/up.png")));
    desktopButton = new QPushButton(tr("Desktop"), this);
    desktopButton->setObjectName(QStringLiteral("desktopButton"));
    sourceDirectoryView = new GDBBrowserListWidget(this);
    sourceDirectoryView->setObjectName(QStringLiteral("sourceDirectoryView"));
    label = new QLabel(tr("Filename: "), this);
    label->setObjectName(QStringLiteral("label"));
    filenameLineEdit = new QLineEdit(this);
    filenameLineEdit->setObjectName(QStringLiteral("filenameLineEdit"));
    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* top = new QHBoxLayout;
    top->addWidget(directoryCombo, 1);
    top->addWidget(upButton);
    top->addWidget(desktopButton);
    auto* name = new QHBoxLayout;
    name->addWidget(label);
    name->addWidget(filenameLineEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sourceDirectoryView, 1);
    layout->addLayout(name);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &OpenSaveGeodatabaseDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &OpenSaveGeodatabaseDlg::reject);
    // Connects the on_<object>_<signal> slots by matching object names, so the names must be set
    // before this call. Renaming a widget or its slot alone still compiles but loses the
    // connection.
    QMetaObject::connectSlotsByName(this);
    OKButton->setText(openMode ? tr("Open") : tr("Save"));
    setWindowTitle(openMode ? tr("Open geodatabase") : tr("Save geodatabase"));
    connect(sourceDirectoryView, &GDBBrowserListWidget::gbdFolderSelected, this,
            &OpenSaveGeodatabaseDlg::gbdFolderSelected);
    connect(sourceDirectoryView, &GDBBrowserListWidget::directoryChanged, this,
            &OpenSaveGeodatabaseDlg::directoryChanged);
    connect(sourceDirectoryView, qOverload<const QString&>(&GDBBrowserListWidget::fileSelectionChanged), this,
            &OpenSaveGeodatabaseDlg::fileSelectionChanged);
    // The start folder is set after the connections, so that a directoryChanged signal raised by
    // it already fills the combo box.
    sourceDirectoryView->SetRootDirectory(startDirectory);
}

// Plain text format shows the message literally, where the default would guess whether it is rich
// text.
void OpenSaveGeodatabaseDlg::Warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Validates the choice and closes the dialog only when it holds. Each early return leaves the
// dialog open and mPath unchanged.
void OpenSaveGeodatabaseDlg::accept()
{
    // In open mode, confirming while an ordinary folder is selected enters that folder, whatever
    // the name field contains. A selected geodatabase is also a folder, so it has to be excluded
    // here to get through to the checks below.
    if (mOpenMode) {
        const QString selected = sourceDirectoryView->GetSelectedPath();
        const QFileInfo info(selected);
        if (!selected.isEmpty() && info.isDir() && !GDBBrowserListWidget::IsGeodatabaseName(selected)) {
            sourceDirectoryView->ChangeDirectory(info.absoluteFilePath());
            return;
        }
    }
    const QString name = filenameLineEdit->text();
    if (name.isEmpty())
        return;
    // The name is one folder of the shown one, never a way out of it.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        Warn(tr("Invalid geodatabase"), tr("The specified file isn't a valid geodatabase"));
        return;
    }
    const QString folder = sourceDirectoryView->GetDirectory();
    // The list reports an empty folder when it shows no particular directory; the root path then
    // stands in, so that the name is not resolved against the working directory.
    QString candidate = QDir(folder.isEmpty() ? QDir::rootPath() : folder).filePath(name);
    if (mOpenMode) {
        const QFileInfo info(candidate);
        // Existence is tested first, so that a missing folder and one of the wrong kind get
        // different messages.
        if (!info.exists()) {
            Warn(tr("File not found"), tr("The specified geodatabase couldn't be found"));
            return;
        }
        if (!info.isDir() || !GDBBrowserListWidget::IsGeodatabaseName(info.fileName())) {
            Warn(tr("Invalid geodatabase"), tr("The specified file isn't a valid geodatabase"));
            return;
        }
    } else {
        // The suffix is added before the existence test: typing "roads" when "roads.gdb" exists
        // must lead to the merge question. A name already recognised as a geodatabase is left
        // alone.
        if (!GDBBrowserListWidget::IsGeodatabaseName(candidate))
            candidate += QStringLiteral(".gdb");
        if (QFileInfo::exists(candidate)) {
            QMessageBox box(QMessageBox::Warning, tr("Geodatabase exists"),
                            tr("Merge geography with the existing geodatabase?  Tables with the same name will be "
                               "overwritten"),
                            QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
            box.setTextFormat(Qt::PlainText);
            if (box.exec() != QMessageBox::Ok)
                return;
        }
    }
    // The path is stored before the base class closes the dialog, so GetPath() is ready for code
    // that reacts to the accepted signal.
    mPath = candidate;
    QDialog::accept();
}

void OpenSaveGeodatabaseDlg::on_upButton_clicked()
{
    const QString folder = sourceDirectoryView->GetDirectory();
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // cdUp() fails at the root, and the list then stays where it is.
    if (dir.cdUp())
        sourceDirectoryView->ChangeDirectory(dir.absolutePath());
}

void OpenSaveGeodatabaseDlg::on_desktopButton_clicked()
{
    sourceDirectoryView->ChangeDirectory(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// The activated signal comes from user choices only, so the setCurrentIndex() call in
// directoryChanged does not lead back here. The "My Computer" entry carries an empty path, the
// others the absolute folder built in directoryChanged.
void OpenSaveGeodatabaseDlg::on_directoryCombo_activated(int position)
{
    sourceDirectoryView->ChangeDirectory(directoryCombo->itemData(position).toString());
}

// Selecting an ordinary folder leaves the name field alone, so a name typed for saving survives
// browsing.
void OpenSaveGeodatabaseDlg::fileSelectionChanged(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && GDBBrowserListWidget::IsGeodatabaseName(info.fileName()))
        filenameLineEdit->setText(info.fileName());
}

// Takes the geodatabase's name and confirms at once. In save mode accept() then asks about
// merging, because the folder exists.
void OpenSaveGeodatabaseDlg::gbdFolderSelected(const QString& path)
{
    const QFileInfo info(path);
    if (GDBBrowserListWidget::IsGeodatabaseName(info.fileName()) && info.isDir()) {
        filenameLineEdit->setText(info.fileName());
        accept();
    }
}

// Rebuilds the combo box as the chain of folders down to the given one. "/data/maps" gives "My
// Computer", "/", "data" leading to "/data/", and "maps" leading to "/data/maps/".
void OpenSaveGeodatabaseDlg::directoryChanged(const QString& path)
{
    QFileIconProvider icons;
    directoryCombo->clear();
    directoryCombo->addItem(icons.icon(QFileInfo(QStringLiteral("My Computer"))), tr("My Computer"), QString());
    QString prefix;
    // An absolute path keeps its root, so that every entry leads to an absolute folder.
    if (path.startsWith(QLatin1Char('/'))) {
        prefix = QStringLiteral("/");
        directoryCombo->addItem(icons.icon(QFileInfo(prefix)), prefix, prefix);
    }
    for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The trailing slash matters for a drive: "C:/" is its root, while "C:" alone means the
        // current directory on it.
        prefix += component + QLatin1Char('/');
        directoryCombo->addItem(icons.icon(QFileInfo(prefix)), component, prefix);
    }
    // The last entry is the folder being shown.
    directoryCombo->setCurrentIndex(directoryCombo->count() - 1);
}
