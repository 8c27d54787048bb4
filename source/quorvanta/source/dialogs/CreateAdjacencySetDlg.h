#pragma once
// Defines a new spatial weight set of a geography, or changes an existing one in place: the
// neighbour rule that suits the geography's kind (nearest neighbours or a range for points, queen or
// rook contiguity with rings for polygons, adjacent pixels or a range for rasters), the weighting
// and whether an object is its own neighbour. While the user has not typed a name it proposes one
// that is unique among the geography's sets. OK writes the choices into the set, drops its stored
// weights and announces the change; the weights are computed later by the set.

#include <QDialog>

class AdjacencySet;
class MGeoData;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

class CreateAdjacencySetDlg : public QDialog
{
    Q_OBJECT

public:
    // A new set with the geography's default rule; the caller takes mWeightSet after OK.
    CreateAdjacencySetDlg(MGeoData* geography, bool includeEgo);
    // Edit mode on a set the geography owns.
    CreateAdjacencySetDlg(MGeoData* geography, AdjacencySet* set);

    void SetWeightSet(AdjacencySet* set);
    void UpdateDefaultName();
    // Checks the input and writes it into the set; false when the dialog must stay open.
    bool UpdateWeightSet();

    MGeoData* mGeography;
    AdjacencySet* mWeightSet = nullptr;
    bool mNameEdited = false;
    bool mNewSet;

    // The form's widgets, named as the designer form names them (tests find them by name).
    QLineEdit* geographyLineEdit;
    QLineEdit* nameLineEdit;
    QStackedWidget* adjacencyWidgetStack;
    QPushButton* clearWeightsButton;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

    QGroupBox* pointNeighborMethodGroupBox;
    QRadioButton* nearestNeighborRadioButton;
    QLabel* neighborCountLabel;
    QSpinBox* neighborCountSpinBox;
    QRadioButton* rangeRadioButton;
    QLabel* distanceLabel;
    QLineEdit* rangeLineEdit;
    QCheckBox* mPointIncludeEgoCheckBox;
    QRadioButton* constantPointWeightRadioButton;
    QRadioButton* standPointWeightRadioButton;
    QRadioButton* inverseRankDistancePointWeightRadioButton;
    QRadioButton* inverseDistancePointWeightRadioButton;
    QLineEdit* invDistALineEdit;
    QLineEdit* invDistPLineEdit;

    QRadioButton* queenRadioButton;
    QRadioButton* rookRadioButton;
    QSpinBox* ringsSpinBox;
    QCheckBox* mPolyIncludeEgoCheckBox;
    QRadioButton* constantPolyWeightRadioButton;
    QRadioButton* neighborCountPolyWeightRadioButton;
    QRadioButton* borderLengthPolyWeightRadioButton;
    QRadioButton* standLengthPolyWeightRadioButton;

    QRadioButton* neighbor4RadioButton;
    QRadioButton* neighbor8RadioButton;
    QRadioButton* rasterRangeRadioButton;
    QLineEdit* rasterRangeLineEdit;
    QCheckBox* mRasterIncludeEgoCheckBox;
    QRadioButton* constantRasterWeightRadioButton;
    QRadioButton* standRasterWeightRadioButton;
    QRadioButton* inverseRankDistanceRasterWeightRadioButton;
    QRadioButton* inverseDistanceRasterWeightRadioButton;
    QLineEdit* rasterInvDistALineEdit;
    QLineEdit* rasterInvDistPLineEdit;

protected slots:
    void accept() override;
    void reject() override;
    void on_nameLineEdit_textEdited(const QString& text);
    void on_neighborCountSpinBox_valueChanged(int value);
    void on_ringsSpinBox_valueChanged(int value);
    void on_rangeLineEdit_textEdited(const QString& text);
    void on_rasterRangeLineEdit_textEdited(const QString& text);
    void on_helpButton_clicked();
    void on_clearWeightsButton_clicked();
    void on_rasterRangeRadioButton_toggled(bool checked);
    void on_inverseDistanceRasterWeightRadioButton_toggled(bool checked);
    void on_rangeRadioButton_toggled(bool checked);
    void on_inverseDistancePointWeightRadioButton_toggled(bool checked);
    void pointGroupButtonClicked(QAbstractButton* button);
    void polygonGroupButtonClicked(QAbstractButton* button);
    void rasterGroupButtonClicked(QAbstractButton* button);

private:
    CreateAdjacencySetDlg(MGeoData* geography, bool newSet, int);
    void BuildForm();
    QWidget* BuildPointPage();
    QWidget* BuildPolygonPage();
    QWidget* BuildRasterPage();
    void AttachValidators();
    QString RangeName(const QLineEdit* field) const;
    QString UniqueName(const QString& base) const;
    void WritePointChoices();
    void WritePolygonChoices();
    void WriteRasterChoices();

    QButtonGroup* mPointGroup;
    QButtonGroup* mPolygonGroup;
    QButtonGroup* mRasterGroup;
};
