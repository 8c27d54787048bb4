#pragma once
// Picks a File Geodatabase folder: in open mode an existing "*.gdb" folder to import from, in save
// mode the name of one to write, new or existing. Folders are browsed in a list with a breadcrumb,
// an Up and a Desktop button; the geodatabase's name is typed or taken from the list.

#include <QDialog>

class GDBBrowserListWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class OpenSaveGeodatabaseDlg : public QDialog
{
    Q_OBJECT

public:
    OpenSaveGeodatabaseDlg(const QString& startDirectory, bool openMode, QWidget* parent = nullptr);

    // The accepted geodatabase path; empty until the dialog is accepted.
    QString GetPath() const { return mPath; }

    QComboBox* directoryCombo;
    QToolButton* upButton;
    QPushButton* desktopButton;
    GDBBrowserListWidget* sourceDirectoryView;
    QLabel* label;
    QLineEdit* filenameLineEdit;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    void accept() override;

private slots:
    void on_upButton_clicked();
    void on_desktopButton_clicked();
    void on_directoryCombo_activated(int position);
    void fileSelectionChanged(const QString& path);
    void gbdFolderSelected(const QString& path);
    void directoryChanged(const QString& path);

private:
    static void Warn(const QString& title, const QString& text);

    QString mPath;
    bool mOpenMode;
};
