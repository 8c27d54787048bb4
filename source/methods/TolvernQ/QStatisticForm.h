#pragma once
// The form of the Q and Qf tabs: a parameter panel of four pages (the inputs; the exposure period
// type with a stacked sub-page per type; the output folder; the review of the settings), built
// from a table of the parameters each method takes.

#include <QVector>

class ComboBoxParameter;
class ParameterList;
class QDialog;
class QStackedWidget;
class QTextEdit;

// One parameter of the form. kind: D dataset, G geography, C choice, I integer, R decimal,
// T time, B yes or no, S text.
struct FormParameter
{
    char kind;
    const char* object;
    int id;
    const char* name;
    const char* defaultValue;
    // Range of a number, or the choices of C.
    const char* range;
    const char* dependency;
    const char* info;
    // Where it goes: -1 the input page, -2 the exposure page above the stack, -3 the output page,
    // 0 and up the sub-page of that exposure type.
    int place;
    const char* sameGeography = "";
    const char* otherGeography = "";
    // The parameter this one must lie below (LT) or above (GT); -1 for none.
    int below = -1;
    int above = -1;
    const char* associated = "";
    // D: integer data rather than decimal; the geography chooser shown.
    bool integerData = true;
    bool showGeography = false;
    // T: the start (0) or end (1) of the data's time extent.
    int usage = 2;
};

class QStatisticForm
{
public:
    // Builds the widgets into the dialog; exposureSubPages names the stacked sub-pages in order.
    void setupUi(QDialog* dialog, const char* objectName, const QVector<FormParameter>& parameters,
                 const QVector<const char*>& exposureSubPages);

    ParameterList* mToolBox = nullptr;
    QStackedWidget* exposureStack = nullptr;
    QTextEdit* settingsBrowser = nullptr;
    ComboBoxParameter* exposureTypeParameter = nullptr;
};
