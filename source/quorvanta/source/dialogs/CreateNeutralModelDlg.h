#pragma once
// The randomization scheme of one dataset, generated at once as a realization stack of the
// dataset's geography. Complete spatial randomness needs nothing else; the spatially
// autocorrelated schemes simulate through the geostatistics plug-in, and stay off while the
// program has none.

#include "DataId.h"
#include "VariogramModelProps.h"

#include <QDialog>
#include <QMap>

#include <memory>

class MGeoData;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct KrigingEntries;

class CreateNeutralModelDlg : public QDialog
{
    Q_OBJECT

public:
    CreateNeutralModelDlg(const DataId& dataset, const QMap<int, MGeoData*>& geographies, int destinationId,
                          QWidget* parent);
    ~CreateNeutralModelDlg() override;

    void accept() override;

    // "Realization stack created by the Neutral model dialog\nSettings:\n" and the choices.
    QString BuildDescription(const QString& modelName) const;
    // The stack the last accepted run made; invalid before.
    DataId GetRealizationStack() const { return mMade; }

protected slots:
    virtual void on_helpButton_clicked();
    virtual void on_autoCorrCheckBox_toggled(bool checked);
    virtual void on_useModelCheckBox_toggled(bool checked);
    virtual void on_nonUniformMeanCheckBox_toggled(bool checked);
    virtual void on_nonUniformPopCheckBox_toggled(bool checked);
    virtual void on_vmGeoCombo_activated(int item);
    virtual void on_destGeoCombo_activated(int item);
    virtual void on_nameLineEdit_textChanged(const QString& text);
    virtual void on_popDenomEdit_textChanged(const QString& text);

private:
    void BuildForm();
    // The datasets of one realization that a list may offer (every dataset with every), by display name.
    void FillDatasets(QComboBox* combo, MGeoData* geography, bool withNone, bool every = false) const;
    void FillDatasetCombos(const DataId& selected);
    // The dataset named by the derived dataset's "Source dataset" tag, with its whole geography
    // listed, and the next dataset (wrapping) in the estimator and population lists.
    void SelectSourceDataset(const DataId& derived);
    // Every row follows the check boxes; OK follows the fields.
    void UpdateEnabled();
    void UpdateOkButton();
    MGeoData* Geography(QComboBox* combo) const;
    void SetNameField(const QString& name);
    // The models of the datasets (filtered by the estimator the options call for), then the
    // non-conditional ones; the key holds the dataset in its high half, -1 for none.
    void FillModelCombo();
    bool CreateRealizations();
    bool CreateAutocorrelatedRealizations(MGeoData& destination, const DataId& mask, const QString& name);
    // The chosen model, or the one fitted to the dataset; id -1 when there is none.
    VariogramModelProps ChosenModel() const;
    VariogramModelProps CreateVariogramModel(const DataId& dataset) const;

    QMap<int, MGeoData*> mGeographies;
    // Held apart so that only this dialog's own source sees the plug-in's published headers.
    std::unique_ptr<KrigingEntries> mEntries;
    QString mModelName;
    bool mNameEdited = false;
    DataId mMade;

    QComboBox* destGeoCombo;
    QComboBox* maskCombo;
    QLineEdit* nameLineEdit;
    QCheckBox* autoCorrCheckBox;
    QCheckBox* useModelCheckBox;
    QComboBox* vmModelCombo;
    QLabel* modelDatasetLabel;
    QComboBox* vmGeoCombo;
    QComboBox* vmDatasetCombo;
    QLabel* estimatorDsLabel;
    QComboBox* estimatorDsCombo;
    QCheckBox* nonUniformMeanCheckBox;
    QLabel* localMeanDsLabel;
    QComboBox* localMeanDsCombo;
    QCheckBox* nonUniformPopCheckBox;
    QLabel* localPopDsLabel;
    QComboBox* localPopDsCombo;
    QLabel* popDenomLabel;
    QLineEdit* popDenomEdit;
    QCheckBox* doDeconvolutionCheckBox;
    QSpinBox* realizationsSpinBox;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;
};
