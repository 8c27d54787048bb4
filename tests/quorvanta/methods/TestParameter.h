#pragma once
// A parameter widget for the panel tests: a text whose validity and row height the descriptor
// sets ("invalid" as default value makes it invalid; rangeString "h=N" gives it N pixels), and a
// record of the data changes it heard; as a dataset parameter it reports the dataset set in it.

#include "CustomMethodParameter.h"
#include "ParameterWidgetFactory.h"

#include <QDomElement>
#include <QHBoxLayout>
#include <QLabel>

class TestParameter : public CustomMethodParameter
{
public:
    TestParameter(QWidget* page, const MethodParameterInfo& descriptor) : CustomMethodParameter(page)
    {
        mType = descriptor.type;
        mRowLayout = new QHBoxLayout(this);
        mNameLabel = new QLabel(this);
        mRowLayout->addWidget(mNameLabel);
        value = descriptor.defaultValue;
        if (descriptor.rangeString.startsWith(QLatin1String("h=")))
            setFixedHeight(descriptor.rangeString.mid(2).toInt());
    }

    bool restoreValue(const QDomElement& element) override
    {
        value = element.attribute(QStringLiteral("value"));
        return true;
    }
    MethodParameter getMethodParameter() override
    {
        MethodParameter parameter;
        parameter.kind = mType == 7 ? MethodParameter::Integer : MethodParameter::Text;
        parameter.integer = value.toLongLong();
        parameter.text = value;
        return parameter;
    }
    QString getValueString() override { return value; }
    bool isValid() override { return value != QLatin1String("invalid"); }
    int getDatasetId() override { return datasetId; }
    void datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) override
    {
        heard.append(QStringLiteral("datasets %1 %2 %3").arg(geographyId).arg(datasets.size()).arg(change));
    }
    void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) override
    {
        heard.append(QStringLiteral("geography %1 %2 %3").arg(geography.id).arg(datasets.size()).arg(change));
    }

    QString value;
    int datasetId = -1; // the dataset a dataset parameter reports as chosen
    QStringList heard;

    // Registers the widget for the kinds the tests use.
    static void RegisterKinds()
    {
        for (int code : { 0, 1, 2, 3, 6, 7 })
            ParameterWidgetFactory::Register(code, [](QWidget* page, const MethodParameterInfo& descriptor) {
                return new TestParameter(page, descriptor);
            });
    }
};
