#pragma once
// The panel on which a method's parameters are edited: a tool box whose pages each hold a column
// of parameter widgets. It ties the widgets together, passes every change of one to the others,
// judges validity, writes the summary for the log and the values for the method, and keeps all
// values as one XML text in the project file.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

#include <QToolBox>

class QDataStream;
class QLayout;

class PARAMETER_WIDGETS_EXPORT ParameterList : public QToolBox
{
    Q_OBJECT

public:
    explicit ParameterList(QWidget* parent);

    virtual void saveSettings(QDataStream& stream);
    virtual bool restoreSettings(QDataStream& stream, int version);
    // Hidden widgets are not consulted.
    virtual bool allParametersValid();
    virtual bool isPageValid(int page);

    // Once, after every page is added: collects the widgets, ties associations and dependencies,
    // then applies the presets whose unset flag is clear.
    void initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                    const QMap<int, VariogramModelProps>& variogramModels, const QVector<MethodParameter>& presets);
    CustomMethodParameter* findParameter(int id) const;
    const QList<CustomMethodParameter*>& parameters() const { return mParameters; }

    void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int changeKind);
    void datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int changeKind);
    void weightSetsChanged(const GeoProps& geography);
    void variogramModelsChanged(const DatasetProps& dataset);

    // "Input parameters:" and one line per shown parameter, in parId order.
    QString getSettingsText() const;
    QMultiMap<int, MethodParameter> getParameterValues() const;
    QList<DataId> getDatasetIds() const;
    QString getSettingsXml() const;
    // False when an entry does not fit the list or its value is refused, and for XML whose elements
    // nest deeper than kDeepestXml.
    bool restoreFromXml(const QString& xml);
    // The list writes its entries two levels deep (the list and one element per parameter); a text
    // from a file that nests deeper than this is damaged, and is not handed to the DOM parser.
    static constexpr int kDeepestXml = 16;

    static void collectLayoutWidgets(QLayout* layout, QList<QWidget*>* out);
    void collectAssociatedParameters(int id, QSet<int>* visited);

signals:
    void parameterChanged(CustomMethodParameter* parameter);
    void updateRunButtonState(bool state);
    void defineNewSpatialWeightSet(int geoId, bool requiresEgo, bool allowEgoSpecification);
    void defineNewVariogramModel(int dsId);
    void defineNewNeutralModel(int dsId);

public slots:
    virtual void processChangedParameter(CustomMethodParameter* changed);

private:
    int associationDepth(const CustomMethodParameter* parameter, int guard) const;

    QList<CustomMethodParameter*> mParameters;
};
