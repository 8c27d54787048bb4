#pragma once
// The open project set aside while another project file is read in its place: written in the
// program's own format into a private temporary file, with the file, title and modified flag the
// project had, so that a read that fails or is cancelled once the open project is closed can bring
// it back as it was. The file holds the user's data: only its owner may read it, it goes with the
// object however the open ends, and where the system allows it never has a name in the folder.

#include <QString>

#include <memory>

class Controller;
class QIODevice;
class QTemporaryFile;

class KeptProject
{
public:
    KeptProject();
    ~KeptProject();
    KeptProject(const KeptProject&) = delete;
    KeptProject& operator=(const KeptProject&) = delete;

    // Writes the project into a new file in the user's temporary folder. False when it could not
    // be written, with the reason, or when the user cancelled, with none.
    bool Keep(Controller& controller, QString& failure);
    bool IsKept() const { return mKept; }
    // The kept file from its start, null when it cannot be read again.
    QIODevice* Rewound();

    QString Path() const { return mPath; }
    QString Title() const { return mTitle; }
    bool WasModified() const { return mModified; }

private:
    std::unique_ptr<QTemporaryFile> mFile;
    bool mKept = false;
    QString mPath;
    QString mTitle;
    bool mModified = false;
};
