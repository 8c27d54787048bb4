// The general variogram model dialog as a user meets it, offscreen: the time format most of the
// project's geographies use (the lower code on a tie) with the span of their times, the plot of a
// nugget of 0.5 and a spherical structure of sill 1 and range 40 over lags 0 to 80 and values 0 to
// 1.65 (1.1 x the sill), a nugget typed with keys, the directions and their names, and OK through
// the program's request, which adds the model to the project's non-conditional models.

#include "InstalledController.h"
#include "MGeoData.h"
#include "ModalAnswerer.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "ShellApplication.h"
#include "UserKeys.h"
#include "shell/DialogRequests.h"
#include "variogram/GeneralVariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotLabelFrame.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

qint64 Day(int year, int month, int day) { return TimeAPI::ConvertFromDate(QDate(year, month, day)); }

class GeneralModelDialog : public InstalledController
{
protected:
    int Raster(const char* name, TimeFormat format, qint64 start, qint64 end)
    {
        const int id = VELT_CreateNewRasterGeography(QString::fromLatin1(name), 1, 1, QRectF(0, 0, 1, 1),
                                                     Span(start, end), format, QString(), QString());
        EXPECT_GE(id, 0);
        return id;
    }

    std::unique_ptr<GeneralVariogramModelDlg> Open()
    {
        auto dialog = std::make_unique<GeneralVariogramModelDlg>(controller.GetGeoData());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // The model of the examples: nugget 0.5 and a spherical structure of contribution 1 and ranges
    // 40, over [10, 20] without a time format.
    static VariogramModel Example()
    {
        VariogramModel model;
        model.timeFormat = PlainNumber;
        VariogramModelAtT atT;
        atT.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 0.5, 0, 0, 0),
                            VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0, 40, 40) };
        model.deconvolutionModel.insert(TimeStamp(10, 20, true, true), atT);
        model.angleCount = 1;
        model.startAngle = 0;
        model.angleLag = 0;
        return model;
    }

    // Whether column x of the plot holds a drawn (not white) pixel within 2 rows of y (pixmap
    // coordinates); the thin curve is antialiased to grey.
    static bool DarkNear(const QImage& image, int frame, int x, int y)
    {
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor pixel = image.pixelColor(frame + x, frame + y + dy);
            if (pixel.lightness() < 200)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(GeneralModelDialog, OpensOnTheProjectsMostCommonTimeFormat)
{
    struct Geography
    {
        const char* name;
        TimeFormat format;
        qint64 start, end;
    };
    const struct
    {
        const char* name;
        std::vector<Geography> geographies;
        int format;
        qint64 start, end;
    } cases[] = {
        { "an empty project", {}, DateOnly, Day(2000, 1, 1), Day(2001, 1, 1) },
        { "two of dates, two of times: the tie goes to dates",
          { { "a", TimeOfDay, 100, 200 },
            { "b", DateOnly, Day(1990, 3, 1), Day(1991, 1, 1) },
            { "c", TimeOfDay, 300, 400 },
            { "d", DateOnly, Day(1985, 6, 1), Day(1988, 1, 1) } },
          DateOnly,
          Day(1985, 6, 1),
          Day(1991, 1, 1) },
        { "unitless, shown within the boxes' 0 to 99",
          { { "e", PlainNumber, 5, 40 }, { "f", PlainNumber, 30, 250 }, { "g", DateOnly, 0, 86400 } },
          PlainNumber,
          5,
          99 },
    };
    for (const auto& c : cases) {
        for (const int id : controller.GetGeoData().keys()) {
            MGeoData* geography = controller.GetGeoData().value(id);
            controller.RemoveGeography(id);
            delete geography;
        }
        for (const Geography& g : c.geographies)
            Raster(g.name, g.format, g.start, g.end);
        auto dialog = Open();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("General variogram model")) << c.name;
        EXPECT_EQ(dialog->mTimeFormatCombo->currentIndex(), c.format) << c.name;
        EXPECT_EQ(dialog->mTimeStampStack->currentIndex(), c.format) << c.name;
        const VariogramModel model = dialog->GetVariogramModel();
        ASSERT_EQ(model.deconvolutionModel.size(), 1) << c.name;
        const TimeStamp stamp = model.deconvolutionModel.firstKey();
        EXPECT_EQ(stamp.startTime, c.start) << c.name;
        EXPECT_EQ(stamp.endTime, c.end) << c.name;
        // Both ends belong to the model's time stamp.
        EXPECT_TRUE(stamp.inclusiveStart && stamp.inclusiveEnd) << c.name;
        EXPECT_EQ(model.timeFormat, c.format) << c.name;
    }
}

TEST_F(GeneralModelDialog, PlotsTheModelAndFollowsTheUsersEdits)
{
    auto dialog = Open();
    dialog->SetModel(Example());
    EXPECT_EQ(dialog->mTimeFormatCombo->currentText(), QStringLiteral("Arbitrary (unitless)"));
    EXPECT_EQ(dialog->mStartUnitlessSpinBox->value(), 10);
    EXPECT_EQ(dialog->mEndUnitlessSpinBox->value(), 20);
    // Lags to twice the largest range, values to 1.1 x the sill.
    EXPECT_DOUBLE_EQ(dialog->mXAxisPlotLabelFrame->UpperLabel().toDouble(), 80.0);
    EXPECT_DOUBLE_EQ(dialog->mYAxisPlotLabelFrame->UpperLabel().toDouble(), 1.65);
    EXPECT_EQ(dialog->mXAxisPlotLabelFrame->LowerLabel(), QStringLiteral("0.0"));

    // Beyond the range the curve lies at the sill 1.5, 1 - 1.5 / 1.65 of the height from the top;
    // at half the range the spherical model gives 0.5 + 1 x (1.5 x 0.5 - 0.5 x 0.125) = 1.1875.
    VariogramPlotFrame* plot = dialog->mPlotFrame;
    const int frame = plot->frameWidth();
    QTRY_VERIFY_WITH_TIMEOUT(!plot->mPixmap.isNull(), 5000);
    const int w = plot->mPixmap.width();
    const int h = plot->mPixmap.height();
    const int beyond = (w * 3 / 4) / 3 * 3;
    const int half = (w / 4) / 3 * 3;
    const double halfLag = double(half) / w * 80.0;
    const double u = halfLag / 40.0;
    const double atHalf = 0.5 + 1.5 * u - 0.5 * u * u * u;
    QImage image;
    QTRY_VERIFY_WITH_TIMEOUT((image = plot->grab().toImage(), DarkNear(image, frame, beyond, int(h - 1.5 / 1.65 * h))),
                             5000);
    EXPECT_TRUE(DarkNear(image, frame, half, int(h - atHalf / 1.65 * h)));
    EXPECT_FALSE(DarkNear(image, frame, beyond, h / 2));

    // A nugget of 1 typed by the user: the sill becomes 2 and the values reach 2.2.
    UserKeys::Type(dialog->mModelParametersWidget->mNuggetLineEdit, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(dialog->mYAxisPlotLabelFrame->UpperLabel().toDouble(), 2.2);
    // Near the origin (column 3) the curve rises from the nugget: 0.5 of 1.65 before, 1 of 2.2 now.
    const double u3 = 3.0 / w * 80.0 / 40.0;
    const double rise = 1.5 * u3 - 0.5 * u3 * u3 * u3;
    QTRY_VERIFY_WITH_TIMEOUT(
        (image = plot->grab().toImage(), DarkNear(image, frame, 3, int(h - (1.0 + rise) / 2.2 * h))), 5000);
    EXPECT_FALSE(DarkNear(image, frame, 3, int(h - (0.5 + rise) / 1.65 * h)));
    EXPECT_EQ(dialog->GetVariogramModel().deconvolutionModel.first().basicModels.first().contribution, 1.0);
}

TEST_F(GeneralModelDialog, DirectionsAndTheirNames)
{
    auto dialog = Open();
    auto typeCount = [&](int count) {
        dialog->mAngleCountSpinBox->setFocus();
        dialog->mAngleCountSpinBox->selectAll();
        QTest::keyClicks(dialog->mAngleCountSpinBox, QString::number(count));
        QTest::keyClick(dialog->mAngleCountSpinBox, Qt::Key_Return);
    };
    auto typeAngle = [&](QDoubleSpinBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    auto names = [&] {
        QStringList texts;
        for (int i = 0; i < dialog->mAngleDisplayCombo->count(); ++i)
            texts.append(dialog->mAngleDisplayCombo->itemText(i));
        return texts;
    };
    // The dialog opens on one direction at 1 degree.
    EXPECT_EQ(names(), (QStringList { "All angles", "1 degrees" }));

    // Four directions: the lag becomes 180 / 4.
    typeCount(4);
    EXPECT_DOUBLE_EQ(dialog->mAngleLagSpinBox->value(), 45.0);
    EXPECT_EQ(names(), (QStringList { "All angles", "1 degrees", "46 degrees", "91 degrees", "136 degrees" }));
    EXPECT_EQ(dialog->mPlotFrame->mAngles.size(), 4);
    EXPECT_DOUBLE_EQ(dialog->mPlotFrame->mAngles.at(1).first, 46.0 * M_PI / 180.0);

    // From 350 by 20: the second direction is named after 370 - 360.
    typeCount(2);
    typeAngle(dialog->mStartAngleSpinBox, QStringLiteral("350"));
    typeAngle(dialog->mAngleLagSpinBox, QStringLiteral("20"));
    EXPECT_EQ(names(), (QStringList { "All angles", "350 degrees", "10 degrees" }));

    // One direction on its own.
    dialog->mAngleDisplayCombo->setFocus();
    QTest::keyClick(dialog->mAngleDisplayCombo, Qt::Key_Down);
    EXPECT_EQ(dialog->mPlotFrame->mAngleDisplay, 1);

    const VariogramModel model = dialog->GetVariogramModel();
    EXPECT_EQ(model.angleCount, 2);
    EXPECT_DOUBLE_EQ(model.startAngle, 350.0);
    EXPECT_DOUBLE_EQ(model.angleLag, 20.0);
    EXPECT_FALSE(model.datasetId.isValid());
}

TEST_F(GeneralModelDialog, OkAddsTheModelToTheProject)
{
    Raster("dates", DateOnly, Day(2010, 1, 1), Day(2011, 1, 1));
    VariogramModel asked;
    int answered = 0;
    {
        ModalAnswerer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<GeneralVariogramModelDlg*>(modal);
            if (!dialog)
                return;
            ++answered;
            UserKeys::Type(dialog->mModelNameLineEdit, QStringLiteral("simulation model"));
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        DialogRequests::ShowVariogramModelDialog(controller, asked, DialogRequests::VariogramOptions(), nullptr);
    }
    EXPECT_EQ(answered, 1);
    const QList<int> ids = controller.GetNonConVariogramModelIds();
    ASSERT_EQ(ids.size(), 1);
    VariogramModel stored;
    ASSERT_TRUE(controller.GetNonConVariogramModel(ids.first(), stored));
    EXPECT_EQ(stored.name, QStringLiteral("simulation model"));
    ASSERT_EQ(stored.deconvolutionModel.size(), 1);
    EXPECT_EQ(stored.deconvolutionModel.firstKey(), TimeStamp(Day(2010, 1, 1), Day(2011, 1, 1), true, true));
    EXPECT_EQ(stored.centroidModel, stored.deconvolutionModel);
    // The model the dialog opens on: one spherical structure of sill 1 and range 100.
    const VariogramModelAtT& atT = stored.deconvolutionModel.first();
    double sill = 0;
    for (const VariogramBasicModel& basic : atT.basicModels)
        sill += basic.contribution;
    EXPECT_EQ(sill, 1.0);
    EXPECT_TRUE(atT.isValid());

    // Cancel adds nothing.
    {
        ModalAnswerer answer([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<GeneralVariogramModelDlg*>(modal))
                QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
        });
        DialogRequests::ShowVariogramModelDialog(controller, asked, DialogRequests::VariogramOptions(), nullptr);
    }
    EXPECT_EQ(controller.GetNonConVariogramModelIds().size(), 1);
}
