#pragma once
// The small dialog in which the user picks what one class, category or missing value gives: a
// colour with a fill pattern (or no colour at all), a colour with a line style, or a point symbol.

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

class SetClassAttributesDlg : public QDialog
{
    Q_OBJECT

public:
    enum Form { Fill, Line, Symbol };

    // Fill: "None" is checked at the start when the colour is invalid. A pattern outside 0 .. 14 is
    // an internal error ("Invalid brush pattern").
    SetClassAttributesDlg(const QColor& color, int pattern, QWidget* parent);
    // Line: the styles "Transparent" and the five pen styles, by their numbers 0 .. 5; another
    // style is an internal error ("Invalid line style").
    SetClassAttributesDlg(const QColor& color, int lineStyle, QWidget* parent, Form form);
    // Symbol: the catalogue's symbols, each entry holding its id under Qt::UserRole.
    SetClassAttributesDlg(int symbol, QWidget* parent);

    QColor GetColor() const { return mColor; }
    int GetPattern() const;
    int GetLineStyle() const;
    // "None" checked: no colour.
    bool IsTransparent() const;
    int GetSymbol() const;

private:
    void BuildButtons(class QVBoxLayout* layout);
    void AddColorRow(class QVBoxLayout* layout);
    void ShowColor();
    void PickColor();

    Form mForm;
    QColor mColor;
    QPushButton* mColorButton = nullptr;
    QCheckBox* mNoFillColorCheckBox = nullptr;
    QComboBox* mStyleCombo = nullptr;
};
