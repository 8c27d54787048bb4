// The project tree following the data model: datasets placed by their folder paths, parent
// datasets before the datasets below them, names, icons and removals as the data model announces
// them, and new folders named as the user is offered them.

#include "DataViewFixture.h"
#include "ShellApplication.h"

#include <QImage>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DataViewPlacement = DataViewFixture;

TEST_F(DataViewPlacement, FoldersComeFromPathsAndAreCaseSensitive)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    AddDataset(g, QStringLiteral("x"), { Named("A"), Named("B") });
    AddDataset(g, QStringLiteral("y"), { Named("A") });
    AddDataset(g, QStringLiteral("z"), { Named("a") });
    AddDataset(g, QStringLiteral("w"));
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:A(f:B(d:x),d:y),f:a(d:z),d:w)"));
}

TEST_F(DataViewPlacement, ParentDatasetsArePlacedFirstAndMissingParentsStopTheWalk)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId parent = MakeDataset(g, QStringLiteral("parent"), { Named("A") });
    const DataId child = MakeDataset(g, QStringLiteral("child"), { Named("A"), Numbered(parent) });
    // A parent id that no dataset has: the walk stops in folder B.
    const DataId orphan = MakeDataset(g, QStringLiteral("orphan"), { Named("B"), Numbered(parent + 100), Named("C") });
    // The child comes first in the list, yet lands below its parent.
    Source(g)->AnnounceNewDatasets({ child, orphan, parent }, false);
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:A(d:parent(d:child)),f:B(d:orphan))"));
    // Placing writes no path back.
    EXPECT_EQ(Path(orphan), "B|" + std::to_string(parent + 100) + ":|C");
}

TEST_F(DataViewPlacement, AnnouncingShownDatasetsOnlyClearsTheSelectionAndMarksTheProject)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("a"));
    view->expandAll();
    Click(view->FindDatasetItem(a));
    ASSERT_EQ(view->selectedItems().size(), 1);
    controller->MarkProjectClean();
    const QString before = Outline();
    Source(g)->AnnounceNewDatasets({ a }, true);
    EXPECT_EQ(Outline(), before);
    EXPECT_TRUE(view->selectedItems().isEmpty());
    EXPECT_TRUE(controller->IsProjectDirty());
}

TEST_F(DataViewPlacement, NamesIconsAndRemovalsFollowTheDataModel)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const int points = AddGeography(QStringLiteral("wells"), ProgramGeographies::Points);
    const DataId a = AddDataset(g, QStringLiteral("a"), { Named("F") });
    const DataId text = AddDataset(g, QStringLiteral("t"), {}, DataTypeCode::Text);
    const DataId whole = AddDataset(g, QStringLiteral("i"), {}, DataTypeCode::Integer);
    const DataId below = AddDataset(g, QStringLiteral("below"), { Named("F"), Numbered(a) });
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:F(d:a(d:below)),d:t,d:i) g:wells"));

    Source(g)->SetDisplayName(a, "renamed");
    controller->GetGeography(g)->SetName(QStringLiteral("fields"));
    EXPECT_EQ(Outline(), QStringLiteral("g:fields(f:F(d:renamed(d:below)),d:t,d:i) g:wells"));
    EXPECT_EQ(view->FindDatasetItem(text)->toolTip(0), Source(g)->GetShortDescription(text));

    // The icons, drawn as the tree shows them: blue for decimals, orange for text, green for
    // integers, a polygon and a point pictogram for the geographies.
    view->expandAll();
    const QImage image = view->viewport()->grab().toImage();
    auto iconColour = [&](QTreeWidgetItem* item) {
        // The first strongly coloured pixel of the item's row: the icon's.
        const QRect rect = view->visualItemRect(item);
        for (int x = rect.left(); x < rect.left() + 30; ++x) {
            const QColor colour = image.pixelColor(x, rect.center().y());
            if (colour.hsvSaturation() > 120)
                return colour.name();
        }
        return QString();
    };
    EXPECT_EQ(iconColour(view->FindDatasetItem(a)), QStringLiteral("#1e3cc8"));
    EXPECT_EQ(iconColour(view->FindDatasetItem(text)), QStringLiteral("#dc7814"));
    EXPECT_EQ(iconColour(view->FindDatasetItem(whole)), QStringLiteral("#149628"));
    EXPECT_EQ(iconColour(GeographyItem(g)), QStringLiteral("#285aaa"));
    EXPECT_EQ(view->FindGeographyItem(controller->GetGeography(points))->icon(0).pixmap(16).toImage().pixelColor(4, 4),
              QColor(200, 40, 40));

    // A dataset going takes its item; the dataset below it, which stays, finds its place again.
    Source(g)->RemoveDatasets({ a });
    EXPECT_EQ(Outline(), QStringLiteral("g:fields(f:F(d:below),d:t,d:i) g:wells"));
    ASSERT_NE(view->FindDatasetItem(below), nullptr);
    controller->RemoveGeography(g);
    EXPECT_EQ(Outline(), QStringLiteral("g:wells"));
    EXPECT_EQ(view->FindDatasetItem(below), nullptr);
}

TEST_F(DataViewPlacement, NewFoldersAreOfferedAFreeName)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    MGeographyItem* item = GeographyItem(g);
    auto newFolder = [&](const QString& name) {
        Answering(Type(name), [&] { Menu(item, QStringLiteral("New dataset folder")); });
    };
    newFolder(QStringLiteral("Folder"));
    newFolder(QStringLiteral("Folder 2"));
    newFolder(QStringLiteral("kept"));
    EXPECT_EQ(proposals, QStringList({ "Edit name|New name:|Folder", "Edit name|New name:|Folder 2",
                                       "Edit name|New name:|Folder 3" }));
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:Folder,f:Folder 2,f:kept)"));

    // Under a parent whose only child is "Folder 2" the name itself is free.
    MDataViewFolderItem* inner = nullptr;
    Answering(Type(QStringLiteral("Folder 2")),
              [&] { inner = static_cast<MDataViewFolderItem*>(item->child(2))->CreateDataFolder(); });
    ASSERT_NE(inner, nullptr);
    proposals.clear();
    Answering(Type(QString(), false), [&] {
        EXPECT_EQ(inner->parent()->text(0), QStringLiteral("kept"));
        static_cast<MDataViewFolderItem*>(item->child(2))->CreateDataFolder();
    });
    EXPECT_EQ(proposals, QStringList({ "Edit name|New name:|Folder" }));
    // Cancelled: nothing made.
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:Folder,f:Folder 2,f:kept(f:Folder 2))"));
}

TEST_F(DataViewPlacement, ManyDatasetsInOneCallFillTheirFoldersAndLeaveThem)
{
    // 2,000 datasets in 200 folders; the folders stay when their datasets go.
    const int g = AddGeography(QStringLiteral("parcels"));
    QList<DataId> ids;
    for (int i = 0; i < 2000; ++i)
        ids << MakeDataset(g, QStringLiteral("d%1").arg(i), { Named(QString::number(i % 200).toUtf8()) });
    Source(g)->AnnounceNewDatasets(ids, false);
    ASSERT_EQ(GeographyItem(g)->childCount(), 200);
    EXPECT_EQ(GeographyItem(g)->child(7)->childCount(), 10);
    Source(g)->RemoveDatasets(ids);
    EXPECT_EQ(
        Outline(), QStringLiteral("g:parcels(") + [] {
            QStringList folders;
            for (int i = 0; i < 200; ++i)
                folders << QStringLiteral("f:%1").arg(i);
            return folders.join(QLatin1Char(','));
        }() + QStringLiteral(")"));
}

} // namespace
