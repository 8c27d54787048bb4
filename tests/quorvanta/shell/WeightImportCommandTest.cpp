// The import of a spatial weight file as the user meets it: the menu action opens the dialog,
// the user fills it in and the set appears in the geography, or a warning says why not.

#include "AdjacencySet.h"
#include "ArtefactPicture.h"
#include "MVectorDataSource.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "dialogs/ImportGALDlg.h"
#include "geography/MGeoVectorData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What the user types into the dialog; an empty entry is left as the dialog offers it.
struct Entry
{
    QString geography;
    QString file;
    QString name;
};

class WeightImportCommand : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        mLines = mGeographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
        mPoints = mGeographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        mPolygons = mGeographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
        controller->UpdateActions();
        mSavedWarning = Controller::warningBox;
        Controller::warningBox = [this](const QString& title, const QString& text) { warnings.append(title + ": " + text); };
        ProcessValues::lastFolder = QStringLiteral("/nowhere");
    }

    void TearDown() override
    {
        Controller::warningBox = mSavedWarning;
        ShellFixture::TearDown();
    }

    QString File(const QString& name, const QByteArray& text)
    {
        QFile file(mFolder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    static void Fill(QWidget* dialog, const Entry& entry)
    {
        if (!entry.geography.isEmpty()) {
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("geographyCombo"));
            combo->setCurrentIndex(combo->findText(entry.geography));
        }
        for (const auto& field : { std::make_pair("fileEdit", entry.file), std::make_pair("nameEdit", entry.name) }) {
            auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field.first));
            edit->clear();
            QTest::keyClicks(edit, field.second);
        }
    }

    // Queued, so that the answerer is free to answer the boxes the click may open.
    static void ClickOk(QWidget* dialog)
    {
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QMetaObject::invokeMethod(ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); }, Qt::QueuedConnection);
    }

    // Runs the menu command; the dialog is filled in and confirmed, message boxes get the button.
    void Import(const Entry& entry, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        QPointer<QWidget> filled;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.append(box->text());
                QAbstractButton* button = box->button(answer);
                QTest::mouseClick(button ? button : box->buttons().front(), Qt::LeftButton);
            } else if (modal == filled) {
                // The dialog refused the entry and is back: the user gives up.
                static_cast<QDialog*>(modal)->reject();
            } else {
                filled = modal;
                Fill(modal, entry);
                ClickOk(modal);
            }
        });
        Action("Spatial weight set")->trigger();
    }

    MGeoVectorData* Geography(int id) const { return controller->GetVectorGeography(id); }

    // The neighbours of each object at time 50 in the set of that name; empty when there is none.
    QVector<QVector<int>> Rows(int geographyId, const QString& setName) const
    {
        MGeoVectorData* geography = Geography(geographyId);
        QVector<QVector<int>> rows;
        for (int id : geography->GetSpatialWeightsIds()) {
            AdjacencySet* set = geography->GetSpatialWeightSet(id);
            if (set->GetName() != setName)
                continue;
            for (unsigned object = 0; object < 3; ++object) {
                QVector<neighborDatum> row;
                set->GetSpatialWeights(object, 50, row, VELT_MissingData(), false);
                QVector<int> neighbours;
                for (const neighborDatum& entry : row)
                    neighbours.append(entry.id);
                rows.append(neighbours);
            }
        }
        return rows;
    }

    ProgramGeographies mGeographies;
    QTemporaryDir mFolder;
    int mLines = -1;
    int mPoints = -1;
    int mPolygons = -1;
    QStringList warnings;
    QStringList boxes;
    Controller::WarningBox mSavedWarning;
};

} // namespace

TEST_F(WeightImportCommand, OffersPointAndPolygonGeographiesOnlyAndStartsWithTheGivenOne)
{
    ASSERT_TRUE(Action("Spatial weight set")->isEnabled());
    QStringList offered;
    QString first;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* combo = modal->findChild<QComboBox*>(QStringLiteral("geographyCombo"));
        for (int i = 0; i < combo->count(); ++i)
            offered.append(combo->itemText(i));
        first = combo->currentText();
        static_cast<QDialog*>(modal)->reject();
    });
    controller->commandImportSpatialWeights(Geography(mPolygons));
    EXPECT_EQ(offered, (QStringList { QStringLiteral("wells"), QStringLiteral("parcels") }));
    EXPECT_EQ(first, QStringLiteral("parcels"));
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/nowhere")); // cancelled: the folder stays
    EXPECT_TRUE(Geography(mPolygons)->GetSpatialWeightsIds().isEmpty());
}

TEST_F(WeightImportCommand, AGalFileBecomesANamedSetAndItsFolderTheLastFolder)
{
    // Object 1 neighbours 2 and 3, 2 neighbours 1, 3 has none (GAL ids are 1-based).
    const QString path = File(QStringLiteral("ring.GAL"), "0 3\n1 2\n2 3\n2 1\n1\n3 0\n\n");
    Import({ QStringLiteral("parcels"), path, QStringLiteral("ring") });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(Rows(mPolygons, QStringLiteral("ring")), (QVector<QVector<int>> { { 1, 2 }, { 0 }, {} }));
    EXPECT_TRUE(Geography(mPoints)->GetSpatialWeightsIds().isEmpty());
    EXPECT_EQ(ProcessValues::lastFolder, mFolder.path());
}

TEST_F(WeightImportCommand, ATakenNameIsReplacedOnlyWhenTheUserAgrees)
{
    Import({ QStringLiteral("wells"), File(QStringLiteral("a.gwt"), "0 3 x x\n1 2 0.5\n"), QStringLiteral("near") });
    ASSERT_EQ(Rows(mPoints, QStringLiteral("near")), (QVector<QVector<int>> { { 1 }, {}, {} }));

    const QString second = File(QStringLiteral("b.gwt"), "0 3 x x\n3 1 1\n");
    Import({ QStringLiteral("wells"), second, QStringLiteral("near") }, QMessageBox::No);
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Replace existing spatial weight set?") });
    EXPECT_EQ(Rows(mPoints, QStringLiteral("near")), (QVector<QVector<int>> { { 1 }, {}, {} }));

    Import({ QStringLiteral("wells"), second, QStringLiteral("near") }, QMessageBox::Yes);
    EXPECT_EQ(Geography(mPoints)->GetSpatialWeightsIds().size(), 1);
    EXPECT_EQ(Rows(mPoints, QStringLiteral("near")), (QVector<QVector<int>> { {}, {}, { 0 } }));
}

TEST_F(WeightImportCommand, FailuresAreWarningsThatLeaveTheGeographyAsItWas)
{
    Import({ QStringLiteral("wells"), File(QStringLiteral("w.txt"), "0 3\n1 1\n2\n"), QStringLiteral("t") });
    Import({ QStringLiteral("wells"), File(QStringLiteral("w.gal"), "0 3\n1 2\n2 9\n"), QStringLiteral("t") });
    EXPECT_EQ(warnings, (QStringList { QStringLiteral("Import error: The spatial weights file type is unrecognized"),
                                       QStringLiteral("Import error: A problem was encountered reading in the spatial "
                                                      "weight file:\n an object (id: 9) doesn't exist at the specified time") }));
    EXPECT_TRUE(Geography(mPoints)->GetSpatialWeightsIds().isEmpty());
}

TEST_F(WeightImportCommand, IncompleteEntriesKeepTheDialogOpen)
{
    const QString path = File(QStringLiteral("ok.gal"), "0 3\n1 1\n2\n");
    for (const Entry& entry : { Entry { QStringLiteral("wells"), QString(), QStringLiteral("n") },
                                Entry { QStringLiteral("wells"), mFolder.filePath(QStringLiteral("absent.gal")), QStringLiteral("n") },
                                Entry { QStringLiteral("wells"), path, QString() } }) {
        boxes.clear();
        Import(entry);
        EXPECT_EQ(boxes.size(), 1) << qPrintable(entry.file); // the warning, then the user cancels
    }
    EXPECT_TRUE(Geography(mPoints)->GetSpatialWeightsIds().isEmpty());
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/nowhere"));
}

TEST_F(WeightImportCommand, BrowsingStartsInTheLastFolderAndNamesTheSetAfterTheFile)
{
    const QString path = File(QStringLiteral("contiguity.gal"), "0 3\n2 1\n3\n\n");
    QString start;
    const Controller::FileChooser saved = Controller::fileChooser;
    Controller::fileChooser = [&](const QString&, const QString& folder, const QString&, bool) {
        start = folder;
        return path;
    };
    ModalAnswerer answerer([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("browseButton")), Qt::LeftButton);
        ClickOk(modal);
    });
    Action("Spatial weight set")->trigger();
    Controller::fileChooser = saved;
    EXPECT_EQ(start, QStringLiteral("/nowhere"));
    EXPECT_EQ(Rows(mPoints, QStringLiteral("contiguity")), (QVector<QVector<int>> { {}, { 2 }, {} }));
}

TEST_F(WeightImportCommand, IdentifiersMatchedThroughAChosenDataset)
{
    MVectorDataSource* source = Geography(mPoints)->GetVectorDataSource();
    const int ids = source->NewVectorDataset(QStringLiteral("code"), 4, MVectorDataset::TimeSlice, 1);
    const char* codes[] = { "A17", "B2", "C9" };
    for (unsigned i = 0; i < 3; ++i)
        ASSERT_TRUE(source->AddDataValue(ids, 0, i, TimeStamp(0, 100, true, true), MDatum(QString::fromLatin1(codes[i])),
                                         true, false));
    const QString path = File(QStringLiteral("codes.gal"), "0 3\nC9 1\nA17\n\n");
    ModalAnswerer answerer([&](QWidget* modal) {
        Fill(modal, { QStringLiteral("wells"), path, QStringLiteral("coded") });
        QTest::mouseClick(modal->findChild<QCheckBox*>(QStringLiteral("matchIdsBox")), Qt::LeftButton);
        auto* datasets = modal->findChild<QComboBox*>(QStringLiteral("idDatasetCombo"));
        datasets->setCurrentIndex(datasets->findText(QStringLiteral("code")));
        ClickOk(modal);
    });
    Action("Spatial weight set")->trigger();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(Rows(mPoints, QStringLiteral("coded")), (QVector<QVector<int>> { {}, {}, { 0 } }));
}

TEST_F(WeightImportCommand, ValidityDatesReadAndAreTypedAsInTheProgramsOtherDateFields)
{
    // The geographies exist over the seconds 0 to 100 of the data model's first day, 14 September
    // 1752. The user types the last day of that year as the end: 17 + 31 + 30 + 30 days on.
    const QString path = File(QStringLiteral("span.gal"), "0 3\n1 1\n2\n2 1\n1\n3 0\n\n");
    QString startShown, endShown;
    ModalAnswerer answerer([&](QWidget* modal) {
        Fill(modal, { QStringLiteral("wells"), path, QStringLiteral("span") });
        auto* start = modal->findChild<QWidget*>(QStringLiteral("startEdit"))->findChild<QDateTimeEdit*>();
        auto* end = modal->findChild<QWidget*>(QStringLiteral("endEdit"))->findChild<QDateTimeEdit*>();
        startShown = start->text();
        endShown = end->text();
        end->setFocus();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("12-31-1752"));
        QTest::keyClick(end, Qt::Key_Tab);
        KeepArtefactPicture(modal->grab().toImage(), QStringLiteral("shell"), QStringLiteral("weight-import-dates"));
        ClickOk(modal);
    });
    Action("Spatial weight set")->trigger();
    EXPECT_EQ(startShown.toStdString(), "9-14-1752");
    EXPECT_EQ(endShown.toStdString(), "9-14-1752");
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    AdjacencySet* set = nullptr;
    for (int id : Geography(mPoints)->GetSpatialWeightsIds())
        if (Geography(mPoints)->GetSpatialWeightSet(id)->GetName() == QStringLiteral("span"))
            set = Geography(mPoints)->GetSpatialWeightSet(id);
    ASSERT_TRUE(set);
    const qint64 lastDay = qint64(17 + 31 + 30 + 30) * 86400;
    for (qint64 time : { qint64(50), lastDay }) {
        QVector<neighborDatum> row;
        set->GetSpatialWeights(0, time, row, VELT_MissingData(), false);
        ASSERT_EQ(row.size(), 1) << time;
        EXPECT_EQ(row[0].id, 1) << time;
    }
}
