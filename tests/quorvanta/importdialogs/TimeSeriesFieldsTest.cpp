// A time series read with its object ids from one of its time fields is stopped at OK with a warning
// over the dialog, which stays open with the user's choices; start and end read from one field (each
// row an instant) import.

#include "DialogDriving.h"
#include "ImportDialogFixture.h"
#include "UserKeys.h"

#include <QPushButton>

#include <cmath>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class TimeSeriesFields : public ImportDialogFixture
{
};

} // namespace

TEST_F(TimeSeriesFields, IdsFromATimeFieldAreRefusedAndInstantsImport)
{
    // Object 1 at x 0 and 1, at times 5 and 6; object 2 at x 3, at time 5.
    const QString path = Write(QStringLiteral("wells.txt"), "wells\n4\nPID\nx\ny\nt\n1 0 0 5\n1 1 1 6\n2 3 3 5\n");
    struct Case
    {
        const char* format;
        const char* start;
        const char* end;
        QString box;
    };
    const QString sameField = QStringLiteral(
        "Object id field: The object ids and the %1 are both read from the field PID: choose the field that holds each.");
    // Each choice made over the previous one, as the user mends it and presses OK again.
    const Case cases[] = {
        { "Dates", "PID", "PID", sameField.arg(QStringLiteral("start dates")) },
        { "Dates", "t", "PID", sameField.arg(QStringLiteral("end dates")) },
        { "Arbitrary (unitless)", "PID", "t", sameField.arg(QStringLiteral("start times")) },
        { "Arbitrary (unitless)", "t", "PID", sameField.arg(QStringLiteral("end times")) },
    };
    QStringList seen;
    RunImportCommand([&](QWidget* dialog) {
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        UserKeys::Type(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit")), path);
        DialogDriving::Choose(List(dialog, "timeModeComboBox"), QStringLiteral("Time series"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box.toStdString());
            DialogDriving::Choose(List(dialog, "timeFormatComboBox"), QString::fromLatin1(c.format));
            const bool dates = QByteArray(c.format) == "Dates";
            DialogDriving::Choose(List(dialog, dates ? "startDateFieldCombo" : "startTimeFieldCombo"),
                                  QString::fromLatin1(c.start));
            DialogDriving::Choose(List(dialog, dates ? "endDateFieldCombo" : "endTimeFieldCombo"),
                                  QString::fromLatin1(c.end));
            const int before = script.boxes.size();
            Press(dialog, "OKButton");
            ASSERT_EQ(script.boxes.size(), before + 1) << "no warning";
            EXPECT_EQ(script.boxes.back(), c.box);
            // The dialog is left as the user set it.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text(), path);
            EXPECT_EQ(List(dialog, "timeModeComboBox")->currentText(), QStringLiteral("Time series"));
            EXPECT_EQ(List(dialog, "timeFormatComboBox")->currentText(), QString::fromLatin1(c.format));
            EXPECT_EQ(List(dialog, "objectIdCombo")->currentText(), QStringLiteral("PID"));
            EXPECT_EQ(List(dialog, dates ? "endDateFieldCombo" : "endTimeFieldCombo")->currentText(),
                      QString::fromLatin1(c.end));
            EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
        }
        // Start and end from the one field t: every row an instant.
        DialogDriving::Choose(List(dialog, "endTimeFieldCombo"), QStringLiteral("t"));
        seen = script.boxes;
        Press(dialog, "OKButton");
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    EXPECT_EQ(script.boxes.size(), seen.size()) << script.boxes.join("\n").toStdString();
    MGeoVectorData* wells = Geography(QStringLiteral("wells"));
    ASSERT_TRUE(wells);
    ASSERT_EQ(wells->GetVectorDataSource()->GetObjectCount(), 2u);
    const int x = Dataset(wells, QStringLiteral("x"));
    ASSERT_GE(x, 0);
    // From the rows: object 1 at 5 and 6, object 2 at 5 only (NaN: no value).
    auto number = [&](unsigned object, qint64 time) {
        const MDatum value = ValueAt(wells, x, object, time);
        return value.IsMissing() ? std::nan("") : value.toDouble();
    };
    EXPECT_EQ(number(0, 5), 0.0);
    EXPECT_EQ(number(0, 6), 1.0);
    EXPECT_EQ(number(1, 5), 3.0);
    EXPECT_TRUE(std::isnan(number(1, 6)));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}
