// The editor of a nested variogram model as a user meets it, offscreen: nugget, structure count and
// the fields of each tab typed with keys, the type chosen with the keyboard, and "Export model"
// answered in the save dialog. The XML file is compared byte for byte with texts worked out by hand
// from the file's rules and checked well-formed by xmllint (libxml2-utils).

#include "ShellApplication.h"
#include "base/ProcessValues.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramModelTabWidget.h"
#include "variogram/VariogramModelXml.h"

#include "ModalAnswerer.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

// The fixture below holds a widget as a member, which is built in the fixture's constructor. That
// comes after the environment's SetUp, so the application is there first.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The values after the type are the contribution, the azimuth in radians, the minimum range and
// the maximum range. A nugget uses the contribution alone.
VariogramBasicModel Nugget(double c) { return { VariogramBasicModel::Nugget, c, 0, 0, 0 }; }

// The assignment replaces the structures that a default model starts with, so the result holds
// exactly those listed, in their order.
VariogramModelAtT Model(std::initializer_list<VariogramBasicModel> structures)
{
    VariogramModelAtT model;
    model.basicModels = structures;
    return model;
}

// Selecting first makes the keys replace the old text instead of adding to it. Return then commits
// the field as a user would, without moving the focus elsewhere.
void Type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Gives null for an index without a tab. The callers use the result unchecked, so they must ask
// for a tab that exists.
VariogramModelTabWidget* Tab(const VariogramModelParametersWidget& widget, int index)
{
    return qobject_cast<VariogramModelTabWidget*>(widget.mModelTabWidget->widget(index));
}

QStringList TabTitles(const VariogramModelParametersWidget& widget)
{
    QStringList titles;
    for (int i = 0; i < widget.mModelTabWidget->count(); ++i)
        titles << widget.mModelTabWidget->tabText(i);
    return titles;
}

bool WellFormed(const QString& path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), path });
    // If xmllint cannot be started, waitForFinished returns false and the file counts as not
    // well-formed, so the tool has to be on the path. The exit status is asked before the code
    // because the code means nothing after a crash.
    return lint.waitForFinished(10000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

} // namespace

TEST(ModelXml, DocumentsByteForByte)
{
    struct Case
    {
        const char* name;
        VariogramModelAtT model;
        const char* document;
    };
    // The minimum range is written as "medium" and the maximum as "max", while "min" is 0
    // throughout these texts. The azimuth goes into "x" in radians: 30 degrees is
    // 0.523598775598299. Nuggets are neither numbered nor counted as structures, so the third
    // model, with four entries, has a count of 2.
    const Case cases[] = {
        { "nugget and a spherical structure", Model({ Nugget(0.2), { VariogramBasicModel::Spherical, 1, 0, 50, 100 } }),
          "<variogram_model nugget=\"0.2\" structures_count=\"1\">\n"
          "    <structure_1 contribution=\"1\" type=\"Spherical\">\n"
          "        <ranges max=\"100\" medium=\"50\" min=\"0\"/>\n"
          "        <angles x=\"0\" y=\"0\" z=\"0\"/>\n"
          "    </structure_1>\n"
          "</variogram_model>" },
        { "no nugget, a power and an exponential structure at 30 degrees",
          Model({ { VariogramBasicModel::Power, 1e-05, 0, 0.5, 1.5 },
                  { VariogramBasicModel::Exponential, 1.0 / 3.0, M_PI / 6, 12.5, 2000 } }),
          "<variogram_model nugget=\"0\" structures_count=\"2\">\n"
          "    <structure_1 contribution=\"1E-05\" type=\"Power\">\n"
          "        <ranges max=\"1.5\" medium=\"0.5\" min=\"0\"/>\n"
          "        <angles x=\"0\" y=\"0\" z=\"0\"/>\n"
          "    </structure_1>\n"
          "    <structure_2 contribution=\"0.333333333333333\" type=\"Exponential\">\n"
          "        <ranges max=\"2000\" medium=\"12.5\" min=\"0\"/>\n"
          "        <angles x=\"0.523598775598299\" y=\"0\" z=\"0\"/>\n"
          "    </structure_2>\n"
          "</variogram_model>" },
        { "the first nugget counts, a Gaussian at a right angle and a cubic of 1E+20",
          Model({ Nugget(0.5),
                  { VariogramBasicModel::Gaussian, 2, M_PI / 2, 10, 10 },
                  Nugget(7),
                  { VariogramBasicModel::Cubic, 1e20, 0, 1, 1 } }),
          "<variogram_model nugget=\"0.5\" structures_count=\"2\">\n"
          "    <structure_1 contribution=\"2\" type=\"Gaussian\">\n"
          "        <ranges max=\"10\" medium=\"10\" min=\"0\"/>\n"
          "        <angles x=\"1.5707963267949\" y=\"0\" z=\"0\"/>\n"
          "    </structure_1>\n"
          "    <structure_2 contribution=\"1E+20\" type=\"Cubic\">\n"
          "        <ranges max=\"1\" medium=\"1\" min=\"0\"/>\n"
          "        <angles x=\"0\" y=\"0\" z=\"0\"/>\n"
          "    </structure_2>\n"
          "</variogram_model>" },
        { "a nugget alone", Model({ Nugget(0.25) }), "<variogram_model nugget=\"0.25\" structures_count=\"0\"/>" },
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QByteArray document = VariogramModelXml::Document(c.model);
        EXPECT_EQ(document.toStdString(), std::string(c.document)) << c.name;
        // The cases share one path, so the file must be truncated on opening: the last document is
        // the shortest, and leftovers of a longer one would make it malformed.
        const QString path = folder.filePath(QStringLiteral("model.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document);
        // Closing flushes the text to disk before another process reads it.
        file.close();
        EXPECT_TRUE(WellFormed(path)) << c.name;
    }
}

TEST(ModelXml, NumbersInTheGForm)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = { { 100, "100" },
                  { 0.5, "0.5" },
                  { 1.0 / 3.0, "0.333333333333333" },
                  { M_PI / 2, "1.5707963267949" },
                  { 0.00001, "1E-05" },
                  { 0.0001, "0.0001" },
                  { 123456789012345.0, "123456789012345" },
                  { 1234567890123456.0, "1.23456789012346E+15" },
                  { -2.5, "-2.5" },
                  { 0.0, "0" } };
    for (const auto& c : cases)
        EXPECT_EQ(VariogramModelXml::Number(c.value).toStdString(), c.text) << c.value;
}

class ModelParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widget.show();
        // The tests set focus and send keys, so the window has to be on screen before they begin.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    // A member, so each test starts with a new widget holding the default model.
    VariogramModelParametersWidget widget;
};

TEST_F(ModelParameters, StartsWithTheDefaultModelAndOneTab)
{
    EXPECT_EQ(widget.GetModel(), VariogramModelAtT());
    EXPECT_EQ(TabTitles(widget), QStringList { QStringLiteral("Model 1") });
    EXPECT_EQ(widget.mModelCountSpinBox->value(), 1);
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("model parameters"));
    const VariogramModelTabWidget* tab = Tab(widget, 0);
    QStringList types;
    // Text and code are joined to check both at once. The code is not the row plus one: Cubic, in
    // the fourth place, has 5, and Power, the last, has 4.
    for (int i = 0; i < tab->mModelTypeCombo->count(); ++i)
        types << tab->mModelTypeCombo->itemText(i) + QString::number(tab->mModelTypeCombo->itemData(i).toInt());
    EXPECT_EQ(types.join(QLatin1Char(' ')), QStringLiteral("Spherical1 Exponential2 Gaussian3 Cubic5 Power4"));
    EXPECT_EQ(tab->mSillOrSlopeLabel->text(), QStringLiteral("Sill:"));
}

TEST_F(ModelParameters, NuggetTypedAwayAndBackKeepsTheTabsOnTheirStructures)
{
    // The nugget takes index 0 of the model, so tab 0 edits structure 1 and tab 1 edits structure
    // 2.
    widget.SetModel(Model({ Nugget(0.3),
                            { VariogramBasicModel::Spherical, 1, 0, 40, 40 },
                            { VariogramBasicModel::Exponential, 2, 0, 90, 90 } }));
    QSignalSpy changes(&widget, &VariogramModelParametersWidget::ModelChangedSignal);
    EXPECT_EQ(widget.mNuggetLineEdit->text(), QStringLiteral("0.3"));

    // Text that is not a number takes the nugget out of the model. The list shrinks from three to
    // two and each structure moves down by one, so the tabs must follow the new indexes.
    Type(widget.mNuggetLineEdit, QStringLiteral("abc"));
    ASSERT_EQ(widget.GetModel().basicModels.size(), 2);
    EXPECT_EQ(widget.GetModel().basicModels.at(0).type, VariogramBasicModel::Spherical);
    // The second tab still edits the exponential structure.
    Type(Tab(widget, 1)->mSillOrSlopeLineEdit, QStringLiteral("2.5"));
    EXPECT_EQ(widget.GetModel().basicModels.at(1).contribution, 2.5);
    EXPECT_EQ(widget.GetModel().basicModels.at(1).type, VariogramBasicModel::Exponential);

    // A number puts the nugget back at the front and moves the structures up again; tab 0 must now
    // write to index 1.
    Type(widget.mNuggetLineEdit, QStringLiteral("0.15"));
    const VariogramModelAtT model = widget.GetModel();
    ASSERT_EQ(model.basicModels.size(), 3);
    EXPECT_EQ(model.basicModels.at(0), Nugget(0.15));
    Type(Tab(widget, 0)->mMaxRangeOrExponentLineEdit, QStringLiteral("55"));
    EXPECT_EQ(widget.GetModel().basicModels.at(1).maximumRange, 55.0);
    EXPECT_EQ(widget.GetModel().basicModels.at(2).contribution, 2.5);
    // Four fields were committed, and each sent one signal. SetModel came before the spy.
    EXPECT_EQ(changes.count(), 4);
    // The signal carries the whole model, nugget included, and not only the structure that was
    // edited.
    EXPECT_EQ(changes.last().at(0).value<VariogramModelAtT>(), widget.GetModel());
}

TEST_F(ModelParameters, CountRaisedAndLoweredAddsAndRemovesStructures)
{
    widget.SetModel(
        Model({ { VariogramBasicModel::Spherical, 1, 0, 40, 40 }, { VariogramBasicModel::Gaussian, 2, 0, 90, 90 } }));
    // Leaving the nugget field, which has the focus first, is an edit of its own.
    widget.mModelCountSpinBox->setFocus();
    // Without the selection the 4 would be added to the 2 already in the box.
    widget.mModelCountSpinBox->selectAll();
    // Created after the focus has moved, so the edit made by leaving the nugget field is not
    // counted.
    QSignalSpy changes(&widget, &VariogramModelParametersWidget::ModelChangedSignal);
    QTest::keyClicks(widget.mModelCountSpinBox, QStringLiteral("4"));
    EXPECT_EQ(TabTitles(widget), (QStringList { QStringLiteral("Model 1"), QStringLiteral("Model 2"),
                                                QStringLiteral("Model 3"), QStringLiteral("Model 4") }));
    const VariogramModelAtT raised = widget.GetModel();
    ASSERT_EQ(raised.basicModels.size(), 4);
    // Added structures are spherical with zero contribution and ranges.
    EXPECT_EQ(raised.basicModels.at(2), VariogramBasicModel(VariogramBasicModel::Spherical, 0, 0, 0, 0));
    EXPECT_EQ(raised.basicModels.at(3), VariogramBasicModel(VariogramBasicModel::Spherical, 0, 0, 0, 0));
    // Going from two to four is a single change, although it adds two structures.
    EXPECT_EQ(changes.count(), 1);
    // Two steps, from 4 to 3 to 2. Structures go from the end, so the Gaussian one in second place
    // remains.
    QTest::keyClick(widget.mModelCountSpinBox, Qt::Key_Down);
    QTest::keyClick(widget.mModelCountSpinBox, Qt::Key_Down);
    EXPECT_EQ(TabTitles(widget).size(), 2);
    ASSERT_EQ(widget.GetModel().basicModels.size(), 2);
    EXPECT_EQ(widget.GetModel().basicModels.at(1).type, VariogramBasicModel::Gaussian);
}

TEST_F(ModelParameters, NuggetAloneLeavesNoTabAndSettingAnnouncesNothing)
{
    // The focus moves before the spy exists, which keeps the nugget field's own edit out of the
    // count.
    widget.mModelCountSpinBox->setFocus();
    QSignalSpy changes(&widget, &VariogramModelParametersWidget::ModelChangedSignal);
    widget.SetModel(Model({ Nugget(0.4) }));
    EXPECT_EQ(widget.mModelTabWidget->count(), 0);
    // The box shows 1 although the model has no structure and there is no tab.
    EXPECT_EQ(widget.mModelCountSpinBox->value(), 1);
    EXPECT_EQ(changes.count(), 0);
    // The box goes from 1 to 2, and the model is filled up to that number: two structures are
    // added, not one, which makes three entries with the nugget.
    QTest::keyClick(widget.mModelCountSpinBox, Qt::Key_Up);
    EXPECT_EQ(widget.mModelTabWidget->count(), 2);
    ASSERT_EQ(widget.GetModel().basicModels.size(), 3);
    EXPECT_EQ(widget.GetModel().basicModels.at(0), Nugget(0.4));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ModelParameters, TabFieldsAsTyped)
{
    widget.SetModel(Model({ { VariogramBasicModel::Exponential, 1, 0, 40, 40 } }));
    VariogramModelTabWidget* tab = Tab(widget, 0);
    EXPECT_EQ(tab->mModelTypeCombo->currentText(), QStringLiteral("Exponential"));
    Type(tab->mAngleLineEdit, QStringLiteral("90"));
    // The field takes degrees and the model keeps radians. The comparison allows for the rounding
    // of the conversion.
    EXPECT_DOUBLE_EQ(widget.GetModel().basicModels.at(0).azimuth, M_PI / 2);
    // A negative sill is replaced by 0, in the field as well as in the model.
    Type(tab->mSillOrSlopeLineEdit, QStringLiteral("-3"));
    EXPECT_EQ(tab->mSillOrSlopeLineEdit->text(), QStringLiteral("0.0"));
    EXPECT_EQ(widget.GetModel().basicModels.at(0).contribution, 0.0);

    // The last entry, chosen with the keyboard, is the power model.
    tab->mModelTypeCombo->setFocus();
    QTest::keyClick(tab->mModelTypeCombo, Qt::Key_End);
    EXPECT_EQ(tab->mSillOrSlopeLabel->text(), QStringLiteral("Power:"));
    EXPECT_EQ(tab->mMinRangeOrExponentLabel->text(), QStringLiteral("Min slope:"));
    EXPECT_EQ(tab->mMaxRangeOrExponentLabel->text(), QStringLiteral("Max slope:"));
    // For the power model the two range fields hold slopes kept within 0 to 2: 3 becomes 2.0 here,
    // and -1 becomes 0.0 below.
    Type(tab->mMaxRangeOrExponentLineEdit, QStringLiteral("3"));
    EXPECT_EQ(tab->mMaxRangeOrExponentLineEdit->text(), QStringLiteral("2.0"));
    Type(tab->mMinRangeOrExponentLineEdit, QStringLiteral("-1"));
    EXPECT_EQ(tab->mMinRangeOrExponentLineEdit->text(), QStringLiteral("0.0"));
    const VariogramBasicModel power = widget.GetModel().basicModels.at(0);
    EXPECT_EQ(power.type, VariogramBasicModel::Power);
    // The slopes are stored in the same members that hold the ranges of the other types.
    EXPECT_EQ(power.maximumRange, 2.0);
    EXPECT_EQ(power.minimumRange, 0.0);

    // Taking the power model away turns the tab spherical and tells the model.
    QSignalSpy changes(&widget, &VariogramModelParametersWidget::ModelChangedSignal);
    widget.SetTabsFlag(false);
    EXPECT_EQ(tab->mModelTypeCombo->currentText(), QStringLiteral("Spherical"));
    // findData returns -1 when no entry has the code, so the power model is gone from the list and
    // not merely deselected.
    EXPECT_EQ(tab->mModelTypeCombo->findData(int(VariogramBasicModel::Power)), -1);
    EXPECT_EQ(tab->mSillOrSlopeLabel->text(), QStringLiteral("Sill:"));
    EXPECT_EQ(tab->mMinRangeOrExponentLabel->text(), QStringLiteral("Min range:"));
    // The change of type must reach the model through one signal, though no user action caused it.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(widget.GetModel().basicModels.at(0).type, VariogramBasicModel::Spherical);
}

TEST_F(ModelParameters, ExportWritesTheFileAndCancelKeepsTheFolder)
{
    QTemporaryDir folder;
    const QString before = folder.filePath(QStringLiteral("start"));
    // lastFolder is shared by the whole process, so the test sets a known value before it checks
    // what Cancel leaves behind.
    ProcessValues::lastFolder = before;
    widget.SetModel(Model({ Nugget(0.2), { VariogramBasicModel::Spherical, 1, 0, 50, 100 } }));
    const QString path = folder.filePath(QStringLiteral("zinc model.xml"));
    {
        // The answerer has to exist before the click, because the click does not return until the
        // save dialog is closed. The block ends its life before the second one is made.
        ModalAnswerer answerer([](QWidget* dialog) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
        });
        QTest::mouseClick(widget.mExportModelButton, Qt::LeftButton);
        EXPECT_EQ(answerer.Count(), 1);
    }
    // Cancel must leave both the remembered folder and the disk as they were.
    EXPECT_EQ(ProcessValues::lastFolder, before);
    EXPECT_FALSE(QFile::exists(path));
    {
        ModalAnswerer answerer([&path](QWidget* dialog) {
            // This is the object name of the name field in Qt's own file dialog; a native dialog
            // would have no such child.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Inside the lambda a fatal failure leaves only the lambda and not the test.
            ASSERT_NE(name, nullptr);
            name->selectAll();
            QTest::keyClicks(name, path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(widget.mExportModelButton, Qt::LeftButton);
        EXPECT_EQ(answerer.Count(), 1);
    }
    // The folder of the saved file is remembered, without the file name.
    EXPECT_EQ(ProcessValues::lastFolder, folder.path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must hold exactly what Document gives for the current model, so the byte for byte
    // cases above cover the export too.
    EXPECT_EQ(file.readAll(), VariogramModelXml::Document(widget.GetModel()));
    EXPECT_TRUE(WellFormed(path));
}
