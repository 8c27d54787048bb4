#include "KrigingMethodDialogs.h"

#include "PFieldDlg.h"
#include "SGSDlg.h"
#include "UnivariateKrigingDlg.h"
#include "VarigonMethods.h"

#include <QLabel>
#include <QVBoxLayout>

KrigingMethodDialog::KrigingMethodDialog(int methodId, const QString& methodName)
    : mMethodId(methodId), mMethodName(methodName), mPanel(new QWidget)
{
    mPanel->setObjectName(QStringLiteral("KrigingMethodPanel"));
    auto* layout = new QVBoxLayout(mPanel);
    layout->addWidget(new QLabel(methodName, mPanel));
    layout->addStretch();
}

KrigingMethodDialog::~KrigingMethodDialog() { delete mPanel.data(); }

void KrigingMethodDialog::Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>&,
                                     const QMap<int, VariogramModelProps>&, const QVector<MethodParameter>&)
{
    mGeographies.clear();
    for (const GeoProps& geography : geographies)
        mGeographies.insert(geography.id, geography);
}

void KrigingMethodDialog::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>&, int)
{
    mGeographies.insert(geography.id, geography);
}

void KrigingMethodDialog::OnDatasetsChanged(int, const QList<DatasetProps>&, int) {}

void KrigingMethodDialog::OnWeightSetChanged(const GeoProps& geography)
{
    auto it = mGeographies.find(geography.id);
    if (it != mGeographies.end())
        it->weightSets = geography.weightSets;
}

void KrigingMethodDialog::OnVariogramModelChanged(const DatasetProps&) {}

void KrigingMethodDialog::SaveSettings(QDataStream& stream) const { stream << qint32(mMethodId); }

bool KrigingMethodDialog::RestoreSettings(QDataStream& stream, int)
{
    qint32 methodId = 0;
    stream >> methodId;
    return stream.status() == QDataStream::Ok && methodId == mMethodId;
}

bool KrigingMethodDialog::Run()
{
    VELT_AddToLog(QStringLiteral("<b>%1:</b> this method cannot run in this version.").arg(mMethodName.toHtmlEscaped()));
    return false;
}

std::unique_ptr<KrigingWidget> MakeUnivariateKrigingDlg() { return std::make_unique<UnivariateKrigingDlg>(); }

std::unique_ptr<KrigingWidget> MakeSGSDlg() { return std::make_unique<SGSDlg>(); }

std::unique_ptr<KrigingWidget> MakePFieldDlg() { return std::make_unique<PFieldDlg>(); }

std::unique_ptr<KrigingWidget> MakeKrigingMethodDialog(int methodId)
{
    switch (methodId) {
    case VarigonMethod::Kriging:
        return MakeUnivariateKrigingDlg();
    case VarigonMethod::SGS:
        return MakeSGSDlg();
    case VarigonMethod::PField:
        return MakePFieldDlg();
    default:
        return nullptr;
    }
}
