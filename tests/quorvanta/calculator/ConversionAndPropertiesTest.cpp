// "Convert data type" and "Dataset properties": the dialogs' choices and texts, converted values
// worked by hand, and what accepting or closing the dialogs leaves in the project.

#include "DatasetAccessFixture.h"
#include "ModalAnswerer.h"
#include "WidgetApplication.h"
#include "dialogs/ConvertDataSetDlg.h"
#include "dialogs/DatasetConversion.h"
#include "dialogs/DatasetPropertiesDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// GoogleTest takes ownership of the environment and deletes it itself, so nothing here may. The
// constant exists to make the registration run as a static initialiser, before main starts the
// tests.
const auto* const widgetEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// Each source type offers the two types other than its own, and the number returned by
// GetNewDataType must follow the checked button. Read against the labels, 1 is decimal, 2 integer
// and 4 string.
TEST(ConvertDialog, ChoicesFollowTheSourceType)
{
    struct Case
    {
        int source;
        const char* first;
        const char* second;
        int firstType;
        int secondType;
        bool places;
    };
    for (const Case& c : { Case { 1, "Integer", "String", 2, 4, true }, Case { 2, "Decimal", "String", 1, 4, false },
                           Case { 4, "Decimal", "Integer", 1, 2, false } }) {
        // A new dialog for each row keeps the button and spin box state of one source type out of
        // the next.
        ConvertDataSetDlg dialog;
        dialog.SetDataType(c.source);
        auto* first = dialog.findChild<QRadioButton*>("datasettype1");
        auto* second = dialog.findChild<QRadioButton*>("datasettype2");
        auto* places = dialog.findChild<QSpinBox*>("significantDigitsSpin");
        EXPECT_EQ(first->text(), c.first);
        EXPECT_EQ(second->text(), c.second);
        // The first choice is checked without a click, so an accept straight after SetDataType
        // already has a type to return.
        EXPECT_TRUE(first->isChecked());
        EXPECT_EQ(dialog.GetNewDataType(), c.firstType);
        EXPECT_FALSE(places->isEnabled());
        // "Decimal places:" only while a decimal dataset is to become text.
        second->setChecked(true);
        EXPECT_EQ(dialog.GetNewDataType(), c.secondType);
        EXPECT_EQ(places->isEnabled(), c.places) << c.source;
        EXPECT_EQ(dialog.findChild<QLabel*>("textLabel2")->isEnabled(), c.places);
        // Going back has to close the field again. Only the row with source 1 really tests this,
        // because only there did the second choice open it.
        first->setChecked(true);
        EXPECT_FALSE(places->isEnabled());
    }
    ConvertDataSetDlg other;
    // A source outside the three gives type 0 and leaves the first button with the text "type 1"
    // instead of a type name.
    other.SetDataType(256);
    EXPECT_EQ(other.GetNewDataType(), 0);
    EXPECT_EQ(other.findChild<QRadioButton*>("datasettype1")->text(), "type 1");
}

// Make writes three objects into the inherited source and Values reads the same three back, so a
// test can compare a dataset before and after conversion by object index.
class Conversion : public DatasetAccess
{
protected:
    // Text gets strings and every other type gets numbers. The list { 2 } marks object 2 as
    // missing, so its 0 is only a filler. The text dataset has no missing objects, which makes
    // "abc" a real value that the conversion itself must turn into a missing one.
    int Make(const QString& name, DataType type)
    {
        const int id = source->NewVectorDataset(name, type, MVectorDataset::TimeSlice, 1, QStringLiteral("folder"));
        const TimeStamp stamp(0, 100, true, true);
        if (type == DataTypeCode::Text)
            source->AddTimeSliceValues(id, 0, stamp, QVector<QString> { "abc", "3.9", "-2.7" }, {}, true, false);
        else
            source->AddTimeSliceValues(id, 0, stamp, QVector<double> { 2.7, -2.7, 0 }, { 2 }, true, false);
        return id;
    }
    // Time 50 lies inside the 0 to 100 stamp that Make writes, and the fixed count of three
    // matches its values. Both must change together with Make.
    QVector<MDatum> Values(int id)
    {
        QVector<MDatum> values;
        for (int o = 0; o < 3; ++o)
            values << source->GetVectorDataValue(id, 0, o, 50, false);
        return values;
    }
};

TEST_F(Conversion, ValuesConvertAsWorkedByHand)
{
    const int decimals = Make("d", DataTypeCode::Decimal);
    // Truncation toward zero: 2.7 -> 2, -2.7 -> -2; the missing value stays missing.
    const int integers = DatasetConversion::Convert(*source, decimals, "d_int", DataTypeCode::Integer, 0);
    // A negative id stands for no dataset, so the test stops before Values reads with it.
    ASSERT_GE(integers, 0);
    EXPECT_EQ(Values(integers)[0].toDouble(), 2.0);
    EXPECT_EQ(Values(integers)[1].toDouble(), -2.0);
    EXPECT_TRUE(Values(integers)[2].IsMissing());
    const int three = DatasetConversion::Convert(*source, decimals, "d_3", DataTypeCode::Text, 3);
    // Three places pad with zeros: 2.7 becomes "2.700".
    EXPECT_EQ(Values(three)[0].toString(), "2.700");
    EXPECT_EQ(Values(three)[1].toString(), "-2.700");
    const int none = DatasetConversion::Convert(*source, decimals, "d_0", DataTypeCode::Text, 0);
    // Zero places cut the fraction off instead of rounding, since rounding 2.7 would give "3".
    EXPECT_EQ(Values(none)[0].toString(), "2");
    EXPECT_EQ(Values(none)[1].toString(), "-2");
    // Text that is no number becomes missing (not 0); "3.9" becomes 3.
    const int texts = Make("t", DataTypeCode::Text);
    const int fromText = DatasetConversion::Convert(*source, texts, "t_int", DataTypeCode::Integer, 0);
    EXPECT_TRUE(Values(fromText)[0].IsMissing());
    EXPECT_EQ(Values(fromText)[1].toDouble(), 3.0);
    // Numbers read from text are cut toward zero too: "-2.7" gives -2, where rounding down would
    // give -3.
    EXPECT_EQ(Values(fromText)[2].toDouble(), -2.0);
    // Beside the old dataset, with its history line; the old dataset is unchanged.
    QString path;
    source->GetHierarchyPathAsString(fromText, path);
    QString oldPath;
    source->GetHierarchyPathAsString(texts, oldPath);
    EXPECT_EQ(path, oldPath);
    // The date after " on " changes with each run, so only the start and the closing line break
    // are compared.
    EXPECT_TRUE(source->GetLongDescription(fromText).startsWith("Converted from string dataset (\"t\") on "));
    EXPECT_TRUE(source->GetLongDescription(fromText).endsWith("\n"));
    EXPECT_EQ(source->GetDisplayName(texts), "t");
    EXPECT_EQ(Values(texts)[0].toString(), "abc");
}

TEST_F(Conversion, TheCommandPresetsTheNameAndCancelMakesNothing)
{
    const int decimals = Make("d", DataTypeCode::Decimal);
    const int before = source->GetDatasetIds().size();
    QString preset;
    bool allSelected = false;
    {
        // Run blocks while its dialog is open, so the answerer has to exist before the call. The
        // block ends its life before the second one is made, and the rejecting callback goes with
        // it.
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<ConvertDataSetDlg*>(modal)) {
                auto* edit = dialog->findChild<QLineEdit*>("mNameEdit");
                // The values are copied out so that they can be checked after Run has returned and
                // the dialog is closed.
                preset = edit->text();
                allSelected = edit->selectedText() == edit->text();
                dialog->reject();
            }
        });
        DatasetConversion::Run(*source, DataId(decimals));
    }
    EXPECT_EQ(preset, "d_2");
    EXPECT_TRUE(allSelected);
    EXPECT_EQ(source->GetDatasetIds().size(), before);
    // Typing replaces the preset name; OK makes the dataset.
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<ConvertDataSetDlg*>(modal)) {
            // The timer lets the callback return first and sends the input from the dialog's event
            // loop. As the context object, the dialog also cancels the call if it is destroyed
            // earlier. The keys overwrite the preset only because it opens fully selected.
            QTimer::singleShot(0, dialog, [dialog] {
                QTest::keyClicks(dialog->findChild<QLineEdit*>("mNameEdit"), "whole");
                QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
            });
        }
    });
    DatasetConversion::Run(*source, DataId(decimals));
    EXPECT_EQ(source->GetDatasetIds().size(), before + 1);
    EXPECT_EQ(source->GetDisplayName(source->GetDatasetIds().last()), "whole");
}

TEST_F(Conversion, PropertiesShowTypeHistoryAndRename)
{
    EXPECT_EQ(DatasetPropertiesDlg::TypeText(false, 4), "Character");
    EXPECT_EQ(DatasetPropertiesDlg::TypeText(false, 256), "Unknown");
    EXPECT_EQ(DatasetPropertiesDlg::TypeText(true, 4096), "Color");
    EXPECT_EQ(DatasetPropertiesDlg::TypeText(true, 2048), "Boolean");
    EXPECT_EQ(DatasetPropertiesDlg::TypeText(true, 1024), "Unsigned integer");
    // Code 1, decimal in the conversion dialog, has no name when the flag is true.
    EXPECT_EQ(DatasetPropertiesDlg::TypeText(true, 1), "Unknown");

    // The tags make the comparison below meaningful: interpreted as rich text, they would be gone
    // from toPlainText.
    source->SetLongDescription(series, "one\n<b>two</b>\n<img src=\"file:///etc/passwd\">");
    QString shown, type;
    // Closing the window keeps the old name even when the field was edited.
    {
        ModalAnswerer answerer([&](QWidget* modal) {
            if (modal->objectName() != "DatasetPropertiesDlg")
                return;
            shown = modal->findChild<QTextEdit*>("queryText")->toPlainText();
            type = modal->findChild<QLabel*>("typeLabel")->text();
            modal->findChild<QLineEdit*>("nameLabel")->setText("renamed");
            modal->close();
        });
        DatasetPropertiesDlg::Show(*source, DataId(series));
    }
    EXPECT_EQ(type, "Integer");
    // Three lines, markup shown as it stands rather than interpreted.
    EXPECT_EQ(shown, "one\n<b>two</b>\n<img src=\"file:///etc/passwd\">");
    EXPECT_EQ(source->GetDisplayName(series), "rate");
    // The order matters: the first pass renames "rate" to "renamed", and the second submits an
    // empty name and must still find "renamed".
    for (const char* typed : { "renamed", "" }) {
        ModalAnswerer answerer([&](QWidget* modal) {
            if (modal->objectName() != "DatasetPropertiesDlg")
                return;
            QTimer::singleShot(0, modal, [modal, typed] {
                auto* edit = modal->findChild<QLineEdit*>("nameLabel");
                // keyClicks adds to what is there, so the field is emptied first. For "" it types
                // nothing and the field stays empty.
                edit->clear();
                QTest::keyClicks(edit, typed);
                QTest::mouseClick(modal->findChild<QPushButton*>("okButton"), Qt::LeftButton);
            });
        });
        DatasetPropertiesDlg::Show(*source, DataId(series));
        // An empty name keeps the old one, as renaming in the tree does.
        EXPECT_EQ(source->GetDisplayName(series), "renamed");
    }
}

} // namespace
