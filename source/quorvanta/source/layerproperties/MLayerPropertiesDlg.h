#pragma once
// The "Map Properties" dialog of a map: edits the display properties of every geography layer of
// the map at once. Each layer's record is read when the dialog opens; the pages edit a working copy
// of the current layer's record, which goes back into the layer's record when the user switches
// layers or applies. Preview hands every layer its record; Cancel gives every layer back what it
// had when the dialog opened; OK applies, stores the colour scheme of a dataset-bound fill or
// raster colouring with its dataset and marks the project modified.

#include "layerproperties/BuiltInPalettes.h"
#include "layers/MLayerProperties.h"

#include <QDialog>
#include <QMap>

class FillAttributesTab;
class LayerGeneralPages;
class LayerPropertiesHost;
class LineAttributesTab;
class MDataSource;
class MGeoLayer;
class MLayer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RasterTab;
class SizeTab;
class SymbolTab;

class MLayerPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // Preselects the given layer when it is visible, otherwise the last visible layer of the map,
    // otherwise the first.
    MLayerPropertiesDlg(LayerPropertiesHost& map, MGeoLayer* layer);
    ~MLayerPropertiesDlg() override;

    // Rebuilds the pages for the current layer.
    void UpdatePages();

    // The help topic of a page for a kind of layer.
    static const char* HelpTopic(const QString& pageName, int kind);

    QComboBox* mCurrentLayerCombo;
    QLineEdit* mLayerNameEdit;
    QLabel* mMapNameLabel;
    QLineEdit* mMapNameEdit;
    QPushButton* mDataSourceButton;
    QTabWidget* mMainTab;
    QWidget* mFillTab;
    QWidget* mLineTab;
    QWidget* mSizeTab;
    QWidget* mSymbolTab;
    QWidget* mRasterTab;
    QPushButton* buttonHelp;
    QPushButton* buttonApply;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;
    LayerGeneralPages* mGeneralPages;
    FillAttributesTab* mFillAttributesTab;
    LineAttributesTab* mLineAttributesTab;
    SizeTab* mSizeAttributesTab;
    SymbolTab* mSymbolAttributesTab;
    RasterTab* mRasterAttributesTab;

public slots:
    void accept() override;
    void reject() override;

protected slots:
    virtual void FillColorDatasetChanged(const DataId& id, bool userChangedDataset);
    virtual void on_buttonApply_clicked();
    virtual void on_buttonHelp_clicked();
    virtual void on_mDataSourceButton_clicked();
    virtual void on_mCurrentLayerCombo_activated(int index);
    virtual void on_mLayerNameEdit_textChanged(const QString& text);
    virtual void on_mMapNameEdit_textChanged(const QString& text);

protected:
    // Hands every layer of the map its edited record with rebuilt schemes.
    virtual void ApplyProperties();

private:
    void BuildForm();
    void SetCurrentLayer(int index);
    // The General page into the working record, and the working record into the layer's.
    void StoreGeneralSettings();
    // The dataset's "Color scheme" tag becomes the scheme when the scheme follows exactly one dataset.
    void StoreColorScheme(const MLayerColorScheme& scheme);
    void ShowMissingValues();

    LayerPropertiesHost& mMap;
    bool mApplied = false;
    QString mSavedMapTitle;
    bool mMapNameSetByUser = false;
    MGeoLayer* mCurrentLayer = nullptr;
    MDataSource* mDataSource = nullptr;
    MLayerProperties mCurrentLayerAttributes;
    QMap<MLayer*, MLayerProperties> mEditedProperties;
    QMap<MLayer*, MLayerProperties> mOpeningProperties;
    QMap<MLayer*, int> mPageIndexes;
    BuiltInPalettes mPalettes;
};
