/*
 * Drives the P-field method from its form: the panel supplies the parameters, and each change to
 * them re-evaluates whether the run button is enabled. The host's notifications about geographies,
 * datasets, weight sets and variogram models are passed straight to the panel, which holds the
 * parameter state; the dialog itself keeps none. Run turns the panel's values into positional
 * inputs, calls the simulation and converts exceptions into a warning and a log entry, so that
 * none reaches the host.
 */
#include "PFieldDlg.h"

#include "DatasetParameter.h"
#include "PFieldSimulation.h"
#include "ParameterList.h"
#include "PositionalParameters.h"
#include "VarigonMethods.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>

#include <new>
#include <stdexcept>

namespace {

void Failed(const QString& title, const QString& text)
{
    VELT_ShowWarningDialog(title, text);
    VELT_AddToLog(text);
}

} // namespace

PFieldDlg::PFieldDlg(QObject* parent) : QObject(parent)
{
    setupUi();
    // The same widget as mToolBox, held through a QPointer, which turns null when the widget is
    // destroyed elsewhere. The destructor then deletes null, which does nothing, instead of
    // deleting the panel twice.
    mPanel = mToolBox;
    connect(krigingButton, &QPushButton::clicked, this, &PFieldDlg::on_krigingButton_clicked);
    connect(SGSButton, &QPushButton::clicked, this, &PFieldDlg::on_SGSButton_clicked);
    emit mToolBox->updateRunButtonState(false);
}

PFieldDlg::~PFieldDlg() { delete mPanel.data(); }

void PFieldDlg::Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                           const QMap<int, VariogramModelProps>& variogramModels,
                           const QVector<MethodParameter>& presets)
{
    // Connected before the panel is filled, so that a parameterChanged emitted during initialize
    // also updates the run button.
    connect(mToolBox, &ParameterList::parameterChanged, this, &PFieldDlg::processChangedParameter);
    mToolBox->initialize(geographies, datasets, variogramModels, presets);
}

void PFieldDlg::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change)
{
    mToolBox->geographiesChanged(geography, datasets, change);
}

void PFieldDlg::OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    mToolBox->datasetsChanged(geographyId, datasets, change);
}

void PFieldDlg::OnWeightSetChanged(const GeoProps& geography) { mToolBox->weightSetsChanged(geography); }

void PFieldDlg::OnVariogramModelChanged(const DatasetProps& dataset) { mToolBox->variogramModelsChanged(dataset); }

void PFieldDlg::SaveSettings(QDataStream& stream) const
{
    stream << qint32(VarigonMethod::PField);
    mToolBox->saveSettings(stream);
}

bool PFieldDlg::RestoreSettings(QDataStream& stream, int version)
{
    qint32 methodId = 0;
    stream >> methodId;
    // The stream has already moved past the id here. A short stream or another method's id stops
    // the restore before the panel is touched.
    if (stream.status() != QDataStream::Ok || methodId != VarigonMethod::PField)
        return false;
    const bool restored = mToolBox->restoreSettings(stream, version);
    // Evaluated even when the restore failed, since the button has to match whatever the panel now
    // holds.
    emit mToolBox->updateRunButtonState(mToolBox->allParametersValid());
    return restored;
}

void PFieldDlg::processChangedParameter(CustomMethodParameter*)
{
    emit mToolBox->updateRunButtonState(mToolBox->allParametersValid());
}

void PFieldDlg::ShowMethodOnGeography(int methodId, int valueCount) const
{
    // The vector starts with valueCount default-constructed entries and the geography is appended
    // after them, so it lands at index valueCount: with 5, entries 0 to 4 are unset and entry 5 is
    // the geography. The count has to follow the target method's parameter order.
    QVector<MethodParameter> values(valueCount);
    MethodParameter geography;
    geography.kind = MethodParameter::Integer;
    geography.integer = estimateDatasetParameter->getGeographyId();
    geography.unset = 0;
    values.append(geography);
    VELT_ShowMethod(methodId, QString(), values);
}

void PFieldDlg::on_krigingButton_clicked() { ShowMethodOnGeography(VarigonMethod::Kriging, 5); }

void PFieldDlg::on_SGSButton_clicked() { ShowMethodOnGeography(VarigonMethod::SGS, 6); }

bool PFieldDlg::Run()
{
    const QMultiMap<int, MethodParameter> byId = mToolBox->getParameterValues();
    QVector<MethodParameter> values;
    // QMultiMap iterates in ascending key order, which makes the list positional: 0 to 2 are the
    // datasets, 3 and 4 the times, 5 the output name, matching the parId values given in setupUi.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        values.append(it.value());
    const PositionalParameters p(values);
    if (!p.Fits(6, PositionalParameters::CountRule::AtLeast))
        return false;
    const qint64 start = p.Integer(3);
    const qint64 end = p.Integer(4);
    // Equal times pass and select a single moment. A refusal here comes before the log entry and
    // before the button is disabled, so nothing has to be undone.
    if (start > end) {
        QMessageBox::warning(GetWidget(), QStringLiteral("Invalid parameters"),
                             QStringLiteral("The start time can't be greater than the end time"), QMessageBox::Ok);
        return false;
    }
    VELT_AddToLog(QStringLiteral("P field method invoked on %1.\n")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss")))
                  + mToolBox->getSettingsText());
    emit mToolBox->updateRunButtonState(false);
    bool completed = false;
    // bad_alloc derives from std::exception, so its handler has to come first to be reached. The
    // last handler takes whatever else is thrown, so control gets to the lines that enable the
    // button again and close the log entry.
    try {
        MethodReport report;
        completed = RunPFieldSimulation({ p.Int(0), p.Int(1), p.Int(2), start, end, p.Text(5) }, &report);
        // No message on false: the simulation has by then shown its own refusal or logged the
        // cancel.
        if (completed)
            QMessageBox::warning(GetWidget(), QStringLiteral("Method completed"),
                                 QStringLiteral("The P field method completed.  See the Log view for more information"),
                                 QMessageBox::Ok);
    } catch (const std::bad_alloc& e) {
        const QString what = QString::fromUtf8(e.what());
        Failed(QStringLiteral("Insufficient memory"),
               what.isEmpty()
                   ? QStringLiteral("There is insufficient memory to run the P field method")
                   : QStringLiteral("There is insufficient memory to run the P field method (%1)").arg(what));
    } catch (const std::exception& e) {
        Failed(QStringLiteral("Internal error"),
               QStringLiteral("<b>Method error:</b> The P field method encountered an illegal internal condition and "
                              "was terminated (%1)")
                   .arg(QString::fromUtf8(e.what())));
    } catch (...) {
        Failed(QStringLiteral("Internal error"),
               QStringLiteral("<b>Method error:</b> The P field method encountered an illegal internal condition and "
                              "was terminated"));
    }
    emit mToolBox->updateRunButtonState(true);
    VELT_AddToLog(QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
    return completed;
}
