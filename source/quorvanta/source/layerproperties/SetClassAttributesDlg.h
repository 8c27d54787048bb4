#pragma once
// The small dialog in which the user picks what one class, category or missing value gives: a
// colour in a fill pattern (or no colour at all), a colour in a line style, or a point symbol.
// Callers read the public members and the "None" boxes after exec() returned accepted.

#include <QColor>
#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

// 100 x 16, white: black in the brush pattern over the whole picture.
QPixmap CreatePatternIcon(int pattern);
// 100 x 16, white: a black line of width 3 in the pen style along row 6.
QPixmap CreateLineStyleIcon(int style);
// 40 x 40, white: the colour in the brush pattern, no frame. An invalid colour leaves it white.
QPixmap CreateBrushPixmap(const QColor& color, int pattern);
// 40 x 40, white: a diagonal line of width 3 in the colour and pen style.
QPixmap CreateLinePixmap(const QColor& color, int style);

class SetClassAttributesDlg : public QDialog
{
    Q_OBJECT

public:
    enum Form { Fill, Line, Symbol };
    enum Page { FillPage = 0, SymbolPage = 1, LinePage = 2 };

    // Fill: "None" starts checked when the colour is invalid. A pattern outside 0 .. 14 is an
    // internal error ("Invalid brush pattern") and no dialog is made.
    SetClassAttributesDlg(const QColor& color, int pattern, QWidget* parent);
    // Line: "Transparent" and the five pen styles, 0 .. 5; another style is an internal error
    // ("Invalid line style").
    SetClassAttributesDlg(const QColor& color, int lineStyle, QWidget* parent, Form form);
    // Symbol: the catalogue's symbols, each entry holding its id under Qt::UserRole; an id the
    // catalogue does not hold selects no entry.
    SetClassAttributesDlg(int symbol, QWidget* parent);

    QColor GetColor() const { return color; }
    int GetPattern() const { return brushPattern; }
    int GetLineStyle() const { return lineStyle; }
    // The "None" box of the entry's kind is checked: no colour, no pattern or style.
    bool IsTransparent() const;
    // The id of the chosen symbol; the opening id while no entry is chosen.
    int GetSymbol() const;

    QColor color;
    QColor rememberedColor;
    int brushPattern = 1;
    int lineStyle = 1;
    int symbolId = 0;
    int attributeKind = 0;

    QStackedWidget* mStack = nullptr;
    QComboBox* mFillPatternCombo = nullptr;
    QLabel* mFillLabel = nullptr;
    QPushButton* mFillColorButton = nullptr;
    QCheckBox* mNoFillColorCheckBox = nullptr;
    QComboBox* mSymbolComboBox = nullptr;
    QComboBox* mLineStyleCombo = nullptr;
    QLabel* mLineLabel = nullptr;
    QPushButton* mLineColorButton = nullptr;
    QCheckBox* mNoLineColorCheckBox = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected slots:
    virtual void on_mFillColorButton_clicked();
    virtual void on_helpButton_clicked();
    virtual void on_mFillPatternCombo_activated(int index);
    virtual void on_mNoFillColorCheckBox_toggled(bool checked);
    virtual void on_mLineColorButton_clicked();
    virtual void on_mNoLineColorCheckBox_toggled(bool checked);
    virtual void on_mLineStyleCombo_activated(int index);

private:
    // The pair of widgets and values that the fill and the line page each edit the same way.
    struct StylePage
    {
        QComboBox* combo;
        QLabel* label;
        QPushButton* button;
        QCheckBox* none;
        int* style;
        int* rememberedStyle;
        int lastStyle;
        const char* invalidText;
        QPixmap (*swatch)(const QColor&, int);
    };

    explicit SetClassAttributesDlg(QWidget* parent);
    void BuildForm();
    void OpenStyled(const StylePage& page, const QColor& opening, int style);
    void StyleActivated(const StylePage& page, int index);
    void NoneToggled(const StylePage& page, bool checked);
    void PickColor(const StylePage& page);
    StylePage FillParts();
    StylePage LineParts();

    // The remembered pattern and style are solid until "None" is first checked.
    int mRememberedPattern = 1;
    int mRememberedLineStyle = 1;
    bool mUpdating = false;
};
