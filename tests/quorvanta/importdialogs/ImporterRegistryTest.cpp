// The kinds of imported file come from the importer registry: the program's own kinds keep the file
// filter they always had and claim their files by suffix, and a kind registered here alone is
// offered by the file dialog, claims its files before the catch-all text kind and is imported by
// File > Import into the project. The expected objects and values are the rows the test writes.

#include "ImportDialogFixture.h"
#include "importers/DBFImporter.h"
#include "importers/GeoEasImporter.h"
#include "importers/GeodatabaseImporter.h"
#include "importers/ImporterRegistry.h"
#include "importers/ShapefileImporter.h"
#include "importers/XLSImporter.h"

#include <QFileDialog>

#include <algorithm>
#include <typeinfo>

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A kind the program does not have: well logs, rows of GEO-EAS text in files of their own suffix.
class WellLogImporter : public GeoEasImporter
{
public:
    using GeoEasImporter::GeoEasImporter;
};

using ImporterRegistration = ImportDialogFixture;

template <class Importer>
bool MadeBy(const std::unique_ptr<VectorFileImporter>& importer)
{
    return importer && typeid(*importer) == typeid(Importer);
}

TEST(ImporterRegistry, TheProgramsKindsKeepTheirFilterAndClaimTheirFilesBySuffix)
{
    EXPECT_EQ(ImporterRegistry::FileFilter().toStdString(),
              "All types (*.shp *.xls *.txt *.dat *.dbf);;Shapefile (*.shp);;Excel (*.xls);;Text (*.*);;dBase (*.dbf)");
    EXPECT_TRUE(MadeBy<ShapefileImporter>(ImporterRegistry::ImporterFor(QStringLiteral("/data/tracts.SHP"))));
    EXPECT_TRUE(MadeBy<DBFImporter>(ImporterRegistry::ImporterFor(QStringLiteral("/data/tracts.dbf"))));
    EXPECT_TRUE(MadeBy<XLSImporter>(ImporterRegistry::ImporterFor(QStringLiteral("/data/counts.Xls"))));
    EXPECT_TRUE(MadeBy<GeodatabaseImporter>(ImporterRegistry::ImporterFor(QStringLiteral("/data/parcels.gdb"))));
    for (const char* other : { "/data/wells.txt", "/data/wells.dat", "/data/wells.csv", "/data/wells" })
        EXPECT_TRUE(MadeBy<GeoEasImporter>(ImporterRegistry::ImporterFor(QString::fromLatin1(other)))) << other;
}

TEST_F(ImporterRegistration, AKindRegisteredAloneIsOfferedClaimsItsFilesAndImports)
{
    int made = 0;
    ImporterRegistry::Kind wellLogs;
    wellLogs.filterEntry = QStringLiteral("Well logs (*.wlg)");
    wellLogs.allTypesPatterns = QStringList { QStringLiteral("*.wlg") };
    wellLogs.claims = ImporterRegistry::Suffix(QStringLiteral("wlg"));
    wellLogs.make = [&made](const QString& path) -> std::unique_ptr<VectorFileImporter> {
        ++made;
        return std::make_unique<WellLogImporter>(path);
    };
    const int number = ImporterRegistry::Register(wellLogs);
    EXPECT_TRUE(MadeBy<WellLogImporter>(ImporterRegistry::ImporterFor(QStringLiteral("/data/north.WLG"))));
    made = 0;

    const QString path = Write(QStringLiteral("north.wlg"), "North field\n3\neast\nnorth\ndepth\n"
                                                            "1,2,10\n3,4,20.5\n5,6,30\n");
    QStringList filters;
    script.On("QFileDialog", [&filters, path](QWidget* modal) {
        filters = qobject_cast<QFileDialog*>(modal)->nameFilters();
        DialogScript::TypePath(path)(modal);
    });
    RunImportCommand([&](QWidget* dialog) {
        Press(dialog, "filenameButton");
        EXPECT_EQ(List(dialog, "newXDatasetComboBox")->currentText(), QStringLiteral("east"));
        EXPECT_EQ(List(dialog, "newYDatasetComboBox")->currentText(), QStringLiteral("north"));
        Press(dialog, "OKButton");
    });
    ImporterRegistry::Unregister(number);

    EXPECT_EQ(filters.join(QStringLiteral(";;")).toStdString(),
              "All types (*.shp *.xls *.txt *.dat *.dbf *.wlg);;Shapefile (*.shp);;Excel (*.xls);;Text (*.*);;dBase "
              "(*.dbf);;Well logs (*.wlg)");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    MGeoVectorData* wells = Geography(QStringLiteral("north"));
    ASSERT_TRUE(wells);
    ASSERT_EQ(wells->GetObjectCount(), 3u);
    const int depth = Dataset(wells, QStringLiteral("depth"));
    ASSERT_GE(depth, 0);
    QList<double> depths;
    for (unsigned object = 0; object < 3; ++object)
        depths.append(ValueAt(wells, depth, object, Date(2001, 6, 1)).toDouble());
    std::sort(depths.begin(), depths.end());
    EXPECT_EQ(depths, (QList<double> { 10, 20.5, 30 }));
    // Gone from the registry, the kind is no longer offered.
    EXPECT_FALSE(ImporterRegistry::FileFilter().contains(QStringLiteral("Well logs")));
}
} // namespace
