// Every help topic that the program's windows and the shipped plug-ins name is a page installed
// in the build's help folder, and every installed page is well formed, self-contained and links only
// to pages and anchors that are installed.

#include "InstalledHelp.h"

#include <QDirIterator>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(HelpTopics, EveryTopicNamedInTheSourcesIsAnInstalledPage)
{
    const QMap<QString, QString> topics = InstalledHelp::TopicsInSources();
    // A scan that finds next to nothing has lost its way, not found a clean tree: the menu's own
    // pages, a method's page and an anchored model-definition topic must be among the topics.
    for (const char* known : { "Welcome_to_Quorvanta_4.0.htm", "tutorials/Tutorials.htm",
                               "Statistics/Kriging/Perform_Univariate_Kriging.htm",
                               "Statistics/Multivariate_Modeling/Discriminant_Analysis/"
                               "Performing_Discriminant_Analysis.htm#Define_model" })
        EXPECT_TRUE(topics.contains(QString::fromLatin1(known))) << known;
    EXPECT_GE(topics.size(), 60);
    for (auto it = topics.cbegin(); it != topics.cend(); ++it)
        EXPECT_EQ(InstalledHelp::Unresolved(InstalledHelp::Folder(), it.key()).toStdString(), "")
            << it.key().toStdString() << " named in " << it.value().toStdString();
}

// The literals are found as the compiler sees them: joined across lines, not inside comments, and
// not thrown off by a quote in a character literal or a raw string.
TEST(HelpTopics, LiteralsAreJoinedAndCommentsAndCharactersSkipped)
{
    const QString text = QStringLiteral("x = '\"'; // \"in/a/comment.htm\"\n"
                                        "Open(\"Statistics/a/\"\n   \"b.htm#Define_model\", this);\n"
                                        "/* \"block.htm\" */ y = R\"(raw \" quote)\"; Open(\"c.htm\");\n");
    EXPECT_EQ(InstalledHelp::StringLiterals(text).join(QLatin1Char('|')).toStdString(),
              "Statistics/a/b.htm#Define_model|c.htm");
}

TEST(HelpTopics, EveryInstalledPageIsWellFormedSelfContainedAndLinksToInstalledPages)
{
    const QDir folder(InstalledHelp::Folder());
    QDirIterator pages(folder.path(), { QStringLiteral("*.htm") }, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (pages.hasNext()) {
        const QString path = pages.next();
        const std::string name = folder.relativeFilePath(path).toStdString();
        ++count;
        const InstalledHelp::Page page = InstalledHelp::ReadPage(path);
        EXPECT_EQ(page.error.toStdString(), "") << name;
        EXPECT_FALSE(page.title.isEmpty()) << name;
        for (const QString& reference : page.references) {
            const QUrl url(reference);
            // Pages open from the disk, with no network: nothing may come from elsewhere.
            EXPECT_TRUE(url.scheme().isEmpty() && url.host().isEmpty()) << name << ": " << reference.toStdString();
            const QString target = url.path().isEmpty() ? path : QFileInfo(path).dir().filePath(url.path());
            QString topic = folder.relativeFilePath(QDir::cleanPath(target));
            if (url.hasFragment())
                topic += QLatin1Char('#') + url.fragment();
            if (topic.endsWith(QLatin1String(".htm")) || url.hasFragment())
                EXPECT_EQ(InstalledHelp::Unresolved(folder.path(), topic).toStdString(), "") << name;
            else
                EXPECT_TRUE(QFileInfo(target).isFile()) << name << ": " << reference.toStdString();
        }
    }
    EXPECT_GE(count, 60);
}

} // namespace
