#pragma once
// The form of the back-transform dialog, laid out as the designer form would be: a parameter
// panel whose first page holds the score dataset, the reference with its weights, the optional
// bounds and the two tail models, and whose second page reviews them.

class BoolParameter;
class DatasetParameter;
class DecimalParameter;
class ParameterList;
class QDialog;
class QHBoxLayout;
class QTextEdit;
class QVBoxLayout;
class QWidget;

namespace Ui {

class BackTransformDlgBase
{
public:
    QVBoxLayout* verticalLayout_4 = nullptr;
    ParameterList* mToolBox = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    DatasetParameter* datasetParameter = nullptr;
    DatasetParameter* referenceDatasetParameter = nullptr;
    DatasetParameter* weightDatasetParameter = nullptr;
    BoolParameter* useGlobalValuesParameter = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    DecimalParameter* minValueParameter = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    DecimalParameter* maxValueParameter = nullptr;
    BoolParameter* useLowerTailModelParameter = nullptr;
    DecimalParameter* lowerOmegaParameter = nullptr;
    BoolParameter* useUpperTailModelParameter = nullptr;
    DecimalParameter* upperOmegaParameter = nullptr;
    QWidget* widget = nullptr;
    QWidget* page_2 = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QTextEdit* settingsBrowser = nullptr;

    void setupUi(QDialog* dialog);
};

} // namespace Ui
