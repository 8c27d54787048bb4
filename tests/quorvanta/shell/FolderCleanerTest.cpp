// Emptying the shared folders: everything inside goes, hidden entries included, and links are
// removed as links without touching what they point to.

#include "shell/FolderCleaner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds small folder trees in temporary directories, runs one FolderCleaner call on each and
// checks what is left on disk. The link targets lie outside the cleaned folder, so a removal that
// followed a link would show as a missing target. Touch makes the one-byte files; a failed ASSERT
// in it ends only Touch, and the calling test goes on.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(FolderCleaner, EmptyFolderRemovesEverythingInsideButNotThroughLinks)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("cache"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/a/b/.hidden folder")));
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/kept")));
    Touch(folder + QStringLiteral("/.hidden"));
    Touch(folder + QStringLiteral("/a/b/.hidden folder/deep.bin"));
    Touch(outside + QStringLiteral("/kept/file.txt"));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/kept"), folder + QStringLiteral("/a/to folder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/kept/file.txt"), folder + QStringLiteral("/to file")));
    // The target is never created, so QFile::exists would say false for this link although its
    // entry is there to be removed.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/gone"), folder + QStringLiteral("/broken")));

    FolderCleaner::EmptyFolder(folder);

    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Hidden and System widen the listing to dot files and broken links; without them a leftover
    // of either kind would go unnoticed.
    EXPECT_TRUE(
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/kept/file.txt")));
}

TEST(FolderCleaner, OnlyTemporaryFilesDirectlyInTheFolderAreSwept)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("sub"))));
    Touch(root.filePath(QStringLiteral("TMPA1.TMP")));
    Touch(root.filePath(QStringLiteral("keep.tmp")));
    Touch(root.filePath(QStringLiteral("sub/TMPB2.TMP")));
    QTemporaryDir outside;
    Touch(outside.filePath(QStringLiteral("target.TMP")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("target.TMP")), root.filePath(QStringLiteral("link.TMP"))));

    FolderCleaner::RemoveTemporaryFiles(root.path());

    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("TMPA1.TMP"))));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("keep.tmp"))));
    // A matching name one level down stays, since the sweep does not descend.
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("sub/TMPB2.TMP"))));
    // The link's name matches the pattern, but the file it points to must survive however the link
    // itself is treated.
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("target.TMP"))));
}
