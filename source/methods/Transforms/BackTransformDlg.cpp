/*
 * Links the parameter panel to its host and to the method. Changes to geographies, datasets and
 * weight sets go straight to the panel, while a change made in the panel comes back through
 * processChangedParameter, which refreshes the review page and the run button. Run passes the
 * panel's values on as a plain list in id order, so the ids given in the form decide what each
 * position means.
 */
#include "BackTransformDlg.h"

#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "ParameterList.h"
#include "PluginAPI.h"
#include "TransformsExports.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextEdit>

namespace {

const char* const MethodName = "Normal-score back transform";

void Warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

BackTransformDlg::BackTransformDlg(QWidget* parent) : QDialog(parent)
{
    // setupUi creates mToolBox and the fields, so nothing may touch the panel before it.
    setupUi(this);
    emit mToolBox->updateRunButtonState(false);
}

void BackTransformDlg::Initialize(const QList<GeoProps>& geographies,
                                  const QMap<int, QMap<int, DatasetProps>>& datasets,
                                  const QMap<int, VariogramModelProps>& variogramModels,
                                  const QVector<MethodParameter>& presets)
{
    // Connected before the panel is filled, so that a change signalled during initialize already
    // reaches the bounds, the summary and the run button.
    connect(mToolBox, &ParameterList::parameterChanged, this, &BackTransformDlg::processChangedParameter);
    mToolBox->initialize(geographies, datasets, variogramModels, presets);
    UpdateSummary();
}

void BackTransformDlg::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                          int change)
{
    mToolBox->geographiesChanged(geography, datasets, change);
}

void BackTransformDlg::OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    mToolBox->datasetsChanged(geographyId, datasets, change);
}

void BackTransformDlg::OnWeightSetChanged(const GeoProps& geography) { mToolBox->weightSetsChanged(geography); }

ParameterList* BackTransformDlg::GetParameterList() { return mToolBox; }

void BackTransformDlg::SyncPage() {}

QString BackTransformDlg::GetInputSummary()
{
    // The panel's own summary lists the shown parameters only, with names escaped for HTML.
    return mToolBox->getSettingsText().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

void BackTransformDlg::UpdateSummary() { settingsBrowser->setHtml(GetInputSummary()); }

void BackTransformDlg::processChangedParameter(CustomMethodParameter* changed)
{
    if (changed == referenceDatasetParameter) {
        // The reference's own range is the natural pair of bounds; the fields take it even while
        // they are hidden, so that it is there when the user asks for them.
        const int id = referenceDatasetParameter->getDatasetId();
        // Each bound is written only when its lookup succeeds; otherwise the field keeps what it
        // held. A negative id skips both lookups.
        double value = 0.0;
        if (id >= 0 && VELT_GetMin(id, 0, value))
            minValueParameter->setValue(value);
        if (id >= 0 && VELT_GetMax(id, 0, value))
            maxValueParameter->setValue(value);
    }
    UpdateSummary();
    emit mToolBox->updateRunButtonState(mToolBox->allParametersValid());
}

void BackTransformDlg::Run()
{
    const QMultiMap<int, MethodParameter> byId = mToolBox->getParameterValues();
    QVector<MethodParameter> values;
    // A QMultiMap iterates by ascending key, so the value with id 0 comes first and the one with
    // id 9 last, matching the positions read in BackTransformRun::ReadValues.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        values.append(it.value());
    VELT_AddToLog(QStringLiteral("%1 method invoked on %2.\n").arg(QLatin1String(MethodName), VELT_GetDateTime())
                  + GetInputSummary());

    emit mToolBox->updateRunButtonState(false);
    bool completed = false;
    bool failed = false;
    // Whatever is thrown stops here, so that the run button is enabled again and the closing
    // separator is still logged.
    try {
        MethodReport report;
        completed = NormalScoreBackTransform(values, &report);
    } catch (...) {
        failed = true;
    }
    emit mToolBox->updateRunButtonState(true);

    // Three endings are told apart: an exception logs and shows an error, true shows the
    // completion box, and false without an exception opens no box here.
    if (failed) {
        const QString text =
            QStringLiteral("<b>Method error:</b> %1 terminated unexpectedly").arg(QLatin1String(MethodName));
        VELT_AddToLog(text);
        Warn(QStringLiteral("Method error"), text);
    } else if (completed) {
        Warn(QStringLiteral("Method completed"),
             QStringLiteral("The %1 method completed.  See the Log view for more information")
                 .arg(QLatin1String(MethodName)));
    }
    VELT_AddToLog(QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
}
