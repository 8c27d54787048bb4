#pragma once
// The form of the P-field dialog, laid out as the designer form would be: one page of a parameter
// panel with the kriging estimate and its variance, the probability field, the time range and the
// output's name, and beside the first and third choosers the buttons that open the methods that
// make them.

class DatasetParameter;
class ParameterList;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;
class StringParameter;
class TimeParameter;

namespace Ui {

class PFieldDlgBase
{
public:
    ParameterList* mToolBox = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* estimateRow = nullptr;
    DatasetParameter* estimateDatasetParameter = nullptr;
    QPushButton* krigingButton = nullptr;
    QHBoxLayout* varianceRow = nullptr;
    DatasetParameter* varianceDatasetParameter = nullptr;
    QHBoxLayout* fieldRow = nullptr;
    DatasetParameter* SGSDatasetParameter = nullptr;
    QPushButton* SGSButton = nullptr;
    TimeParameter* timeParameter = nullptr;
    TimeParameter* timeParameter_2 = nullptr;
    StringParameter* outputNameParameter = nullptr;

    // The panel is made without a parent: the host's tab takes it.
    void setupUi();
};

} // namespace Ui
