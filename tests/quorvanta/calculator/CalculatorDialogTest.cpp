// The dataset calculator driven as a user drives it: a formula typed into the dialog, a dataset
// chosen from its list, OK clicked, and every box that comes up answered. Expected values are
// worked by hand from the fixture's datasets (DatasetAccessFixture.h).

#include "DatasetAccessFixture.h"
#include "ModalAnswerer.h"
#include "WidgetApplication.h"
#include "dialogs/NewDatasetDlg.h"

#include <ApplicationNames.h>
#include <MDataSource.h>
#include <MRasterDataSource.h>
#include <VELT_ConstDataContainer.h>
#include <VELT_Progress.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

const auto* const widgetEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

class Calculator : public DatasetAccess
{
protected:
    void SetUp() override
    {
        DatasetAccess::SetUp();
        // One "pop" only, so that formulas may name it.
        source->SetDisplayName(twin, "twin");
    }

    // Opens the calculator on the geography and hands it to the user function once; every box is
    // noted as "title|text" and closed with OK; the dialog is closed once the user function ran and
    // it shows again (a refused OK).
    void Run(int geography, const std::function<void(NewDatasetDlg&)>& user)
    {
        NewDatasetDlg dialog(controller.GetGeoData(), geography);
        bool used = false;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->windowTitle() + "|" + box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (modal == &dialog) {
                if (used) {
                    stayedOpen = true;
                    dialog.reject();
                    return;
                }
                used = true;
                // Outside the answerer's own timer call, so that the boxes it opens are answered.
                QTimer::singleShot(0, &dialog, [&] { user(dialog); });
            } else if (modal->objectName() != "ProgressBar") {
                // Anything else (an error report) is noted with its texts and closed.
                QString texts = QString::fromLatin1(modal->metaObject()->className());
                for (const QLabel* label : modal->findChildren<QLabel*>())
                    texts += "|" + label->text();
                boxes << texts;
                modal->close();
            }
        });
        QTimer::singleShot(20000, &dialog, &QDialog::reject);
        dialog.exec();
    }

    static void Type(NewDatasetDlg& dialog, const QString& name, const QString& definition)
    {
        auto* nameEdit = dialog.findChild<QLineEdit*>("mNameLineEdit");
        if (!name.isNull()) {
            nameEdit->selectAll();
            QTest::keyClicks(nameEdit, name);
        }
        QTest::keyClicks(dialog.findChild<QPlainTextEdit*>("mDefinitionTextEdit"), definition);
    }

    static void ClickOk(NewDatasetDlg& dialog)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    }

    // The id of the dataset shown under the name, -1 when there is none.
    static int Find(MDataSource* in, const QString& name)
    {
        for (const DataId& id : in->GetDatasetIds())
            if (in->GetDisplayName(id) == name)
                return id;
        return -1;
    }

    QStringList boxes;
    bool stayedOpen = false;
};

TEST_F(Calculator, BuildsDataset3FromTypedFormulaAndTheDatasetList)
{
    for (const char* name : { "Dataset", "Dataset 2", "Dataset 4" })
        source->NewVectorDataset(QString::fromLatin1(name), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    QString suggested;
    Run(vector, [&](NewDatasetDlg& dialog) {
        suggested = dialog.findChild<QLineEdit*>("mNameLineEdit")->text();
        auto* editor = dialog.findChild<QPlainTextEdit*>("mDefinitionTextEdit");
        QTest::keyClicks(editor, "IF(");
        // Choosing a dataset inserts its reference at the editor's cursor.
        auto* datasets = dialog.findChild<QComboBox*>("mDatasetCombo");
        datasets->setCurrentIndex(datasets->findText("pop"));
        // What the list emits when the user picks the entry.
        QMetaObject::invokeMethod(datasets, "activated", Q_ARG(QString, datasets->currentText()));
        QTest::keyClicks(editor, " > 1, $(\"pop\") * 2 + 1, -1.5)");
        EXPECT_EQ(editor->toPlainText(), "IF($(\"pop\") > 1, $(\"pop\") * 2 + 1, -1.5)");
        ClickOk(dialog);
    });
    EXPECT_EQ(suggested, "Dataset 3");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    const int id = Find(source, "Dataset 3");
    ASSERT_GE(id, 0);
    int type = 0;
    ASSERT_TRUE(source->GetDataType(id, type));
    EXPECT_EQ(type, DataTypeCode::Decimal);
    // Slices: "pop"'s [0,10) and [10,20) cut the geography's [0,100] into [0,10), [10,20), [20,100];
    // the last holds only missing values, which the data library keeps as no slice.
    const QList<TimeStamp> expectedStamps { TimeStamp(0, 10, true, false), TimeStamp(10, 20, true, false) };
    EXPECT_EQ(source->GetCommonTimeStamps(id, 0), expectedStamps);
    // pop at [0,10) = 1 2 3 -> -1.5, 5, 7; at [10,20) = 4 - 6 -> 9, missing, 13; later pop is missing,
    // and so is the condition: missing.
    struct Case
    {
        qint64 time;
        int object;
        bool missing;
        double value;
    };
    for (const Case& c :
         { Case { 0, 0, false, -1.5 }, Case { 0, 1, false, 5 }, Case { 0, 2, false, 7 }, Case { 15, 0, false, 9 },
           Case { 15, 1, true, 0 }, Case { 15, 2, false, 13 }, Case { 50, 0, true, 0 }, Case { 50, 2, true, 0 } }) {
        const MDatum value = source->GetVectorDataValue(id, 0, c.object, c.time, false);
        EXPECT_EQ(value.IsMissing(), c.missing) << c.time << " " << c.object;
        if (!c.missing) {
            EXPECT_EQ(value.toDouble(), c.value) << c.time << " " << c.object;
        }
    }
    EXPECT_EQ(source->GetMetaData(id, "Origin").toString(), "Dataset calculator");
    EXPECT_EQ(source->GetLongDescription(id),
              "Created from the expression:\n\"IF($(\"pop\") &gt; 1, $(\"pop\") * 2 + 1, -1.5)\"");
}

TEST_F(Calculator, TimeSeriesFollowEachObjectsStamps)
{
    // "rate" is stored by series with three realizations: object 0 holds 7 over [0,5) and 8 over
    // [5,8), object 1 holds 9 over [2,4).
    Run(vector, [](NewDatasetDlg& dialog) {
        Type(dialog, "next", "$(\"rate\") + 1");
        ClickOk(dialog);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    const int id = Find(source, "next");
    ASSERT_GE(id, 0);
    const MVectorDataset* made = source->GetVectorDataset(id);
    EXPECT_EQ(made->GetStorageType(), MVectorDataset::TimeSeries);
    EXPECT_EQ(made->GetRealizationCount(), 3);
    // Missing results are gaps: object 0 keeps [0,5) and [5,8), not [8,100]; object 2 has none.
    EXPECT_EQ(source->GetDataIntervals(id, 0, 0),
              (QList<TimeStamp> { TimeStamp(0, 5, true, false), TimeStamp(5, 8, true, false) }));
    EXPECT_EQ(source->GetDataIntervals(id, 0, 1), (QList<TimeStamp> { TimeStamp(2, 4, true, false) }));
    EXPECT_TRUE(source->GetDataIntervals(id, 0, 2).isEmpty());
    EXPECT_EQ(static_cast<quint64>(source->GetVectorDataValue(id, 0, 0, 6, false)), 9u);
    EXPECT_EQ(static_cast<quint64>(source->GetVectorDataValue(id, 0, 1, 3, false)), 10u);
    EXPECT_TRUE(source->GetDataIntervals(id, 1, 0).isEmpty());
}

TEST_F(Calculator, RefusedRequestsKeepTheDialogOpenAndCreateNothing)
{
    const int five = source->NewVectorDataset("five", DataTypeCode::Decimal, MVectorDataset::TimeSlice, 5);
    ASSERT_GE(five, 0);
    const QString app = applicationName;
    struct Case
    {
        int geography;
        QString name;
        QString definition;
        QString box;
    };
    const QList<Case> cases {
        { vector, "x", "", app + "|The dataset definition hasn't been specified" },
        { vector, "", "1", app + "|The dataset name must be specified" },
        { raster, "x", "STRING(1, 3)",
          app + "|The value of the expression is a text string.  Text strings are not a valid raster data type." },
        // The new dataset counts: naming it like a dataset that the formula reads is ambiguous.
        { vector, "Pop", "$(\"Pop\") + 1",
          "Duplicate dataset names|The dataset name, \"Pop\", refers to two or more datasets in the geography. "
          "The ambiguity will have to be resolved before the expression can be evaluated." },
        // Three realizations and five do not combine.
        { vector, "x", "$(\"rate\") + $(\"five\")",
          app
              + "|The datasets of the expression have different numbers of realizations (3 and 5).  Only datasets "
                "with one realization can be combined with datasets of several." },
        { vector, "x", "1 +",
          "Definition error|An error was found in the expression\n(syntax error, unexpected end of expression)" },
    };
    for (const Case& c : cases) {
        boxes.clear();
        stayedOpen = false;
        MDataSource* in = controller.GetGeoData().value(c.geography)->GetDataSource();
        const int before = in->GetDatasetIds().size();
        Run(c.geography, [&](NewDatasetDlg& dialog) {
            auto* nameEdit = dialog.findChild<QLineEdit*>("mNameLineEdit");
            nameEdit->clear();
            QTest::keyClicks(nameEdit, c.name);
            Type(dialog, QString(), c.definition);
            ClickOk(dialog);
        });
        EXPECT_EQ(boxes, QStringList { c.box }) << c.definition.toStdString();
        EXPECT_TRUE(stayedOpen) << c.definition.toStdString();
        EXPECT_EQ(in->GetDatasetIds().size(), before) << c.definition.toStdString();
    }
}

TEST_F(Calculator, StaticDatasetsGiveAStaticResult)
{
    const int fixed = source->NewVectorDataset("fixed", DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->GetDataset(fixed)->SetStatic(true));
    ASSERT_TRUE(source->AddTimeSliceValues(fixed, 0, TimeStamp(0, 0, true, true), QVector<double> { 1, 2, 3 }, {}, true,
                                           false));
    Run(vector, [](NewDatasetDlg& dialog) {
        Type(dialog, "moved", "$(\"fixed\") + 0.5");
        ClickOk(dialog);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    const int id = Find(source, "moved");
    ASSERT_GE(id, 0);
    EXPECT_TRUE(source->GetDataset(id)->IsStatic());
    // 1 + 0.5, 2 + 0.5, 3 + 0.5 at any time.
    for (qint64 time : { 0, 50 })
        for (int o = 0; o < 3; ++o)
            EXPECT_EQ(source->GetVectorDataValue(id, 0, o, time, false).toDouble(), o + 1.5) << time;
}

TEST_F(Calculator, MissingGivesAnAllMissingDecimalDataset)
{
    Run(vector, [](NewDatasetDlg& dialog) {
        Type(dialog, "none", "MISSING()");
        ClickOk(dialog);
    });
    const int id = Find(source, "none");
    ASSERT_GE(id, 0);
    int type = 0;
    source->GetDataType(id, type);
    EXPECT_EQ(type, DataTypeCode::Decimal);
    const VELT_ConstDataContainer values(id, 50, 0, false);
    ASSERT_EQ(values.count(), 3);
    for (int o = 0; o < 3; ++o)
        EXPECT_TRUE(values.isMissing(o));
}

TEST_F(Calculator, OneRealizationServesEveryRealization)
{
    // "pop" has one realization, "rate" three: three realizations in either order, and pop's
    // values reach every one of them. Object 0 at time 6: pop 1, rate 8 in realization 0.
    const int three = source->NewVectorDataset("three", DataTypeCode::Integer, MVectorDataset::TimeSlice, 3);
    for (int r = 0; r < 3; ++r)
        ASSERT_TRUE(source->AddTimeSliceValues(three, r, TimeStamp(0, 100, true, true),
                                               QVector<int> { 10 * (r + 1), 0, 0 }, {}, true, false));
    for (const char* formula : { "$(\"pop\") + $(\"three\")", "$(\"three\") + $(\"pop\")" }) {
        const QString name = QString::fromLatin1(formula).left(8);
        Run(vector, [&](NewDatasetDlg& dialog) {
            Type(dialog, name, QString::fromLatin1(formula));
            ClickOk(dialog);
        });
        const int id = Find(source, name);
        ASSERT_GE(id, 0) << formula;
        EXPECT_EQ(source->GetDataset(id)->GetRealizationCount(), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(static_cast<double>(source->GetVectorDataValue(id, r, 0, 5, false)), 1.0 + 10 * (r + 1)) << r;
    }
}

TEST_F(Calculator, RasterDatasetsHoldOneValuePerPixel)
{
    // "img" holds 1 -9 3 4 over [0,50) (-9 the missing flag) and 1 2 3 4 over [50,100).
    Run(raster, [](NewDatasetDlg& dialog) {
        Type(dialog, "tenfold", "$(\"img\") * 10");
        ClickOk(dialog);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    MDataSource* in = controller.GetGeoData().value(raster)->GetDataSource();
    const int id = Find(in, "tenfold");
    ASSERT_GE(id, 0);
    int type = 0;
    in->GetDataType(id, type);
    EXPECT_EQ(type, DataTypeCode::RasterDecimal);
    const VELT_ConstDataContainer first(id, 10, 0, false);
    ASSERT_EQ(first.count(), 4);
    EXPECT_EQ(first.value(0), 10.0);
    EXPECT_TRUE(first.isMissing(1));
    EXPECT_EQ(first.value(3), 40.0);
    const VELT_ConstDataContainer second(id, 60, 0, false);
    EXPECT_EQ(second.value(1), 20.0);
}

TEST_F(Calculator, CancelLeavesNothing)
{
    const int before = source->GetDatasetIds().size();
    Run(vector, [](NewDatasetDlg& dialog) {
        Type(dialog, "never", "$(\"pop\") * 2");
        // The user presses Cancel in the progress dialog as soon as it is up.
        QTimer::singleShot(0, [] { VELT_Progress::RequestCancel(); });
        ClickOk(dialog);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(Find(source, "never"), -1);
    EXPECT_EQ(source->GetDatasetIds().size(), before);
}

TEST_F(Calculator, ListsFollowTheGeography)
{
    // No "Dataset" yet: the suggestion is "Dataset" even though "Dataset 2" exists.
    source->NewVectorDataset("Dataset 2", DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    NewDatasetDlg dialog(controller.GetGeoData(), -1);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("mNameLineEdit")->text(), "Dataset");
    auto* geographies = dialog.findChild<QComboBox*>("mGeographyCombo");
    EXPECT_EQ(geographies->currentData().toInt(), controller.GetGeoData().firstKey());
    auto* functions = dialog.findChild<QComboBox*>("mFunctionCombo");
    QStringList entries;
    for (int i = 0; i < functions->count(); ++i)
        entries << functions->itemText(i);
    // A date geography: date arguments, no SECOND().
    EXPECT_TRUE(entries.contains("MAX(\"Dataset\", y, m, d)"));
    EXPECT_TRUE(entries.contains("STDDEV(\"Dataset\", y, m, d)"));
    EXPECT_FALSE(entries.contains("SECOND()"));
    EXPECT_EQ(entries.size(), 39);
    EXPECT_EQ(entries.first(), "+");
    EXPECT_EQ(entries.last(), "TAN(expr)");
    auto* datasets = dialog.findChild<QComboBox*>("mDatasetCombo");
    EXPECT_GE(datasets->findText("rate"), 0);
}

} // namespace
