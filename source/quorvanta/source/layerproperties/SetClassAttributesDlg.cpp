/*
 * Lets the user choose the look of one class: a fill pattern with colour, a line style with
 * colour, or a point symbol. The constructor used decides which page of the stack is shown. The
 * fill and line pages share their handlers, which receive a StylePage that bundles the page's
 * widgets with pointers to the members it edits. Checking "None" and choosing style 0 both mean
 * transparent, so the handlers keep box, combo and swatch in step, with mUpdating stopping them
 * from triggering each other.
 */
#include "layerproperties/SetClassAttributesDlg.h"

#include "DialogButtonRow.h"
#include "base/HelpPages.h"
#include "layerproperties/FlagScope.h"
#include "schemes/PointSymbols.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The highest styles offered, cast directly to Qt::BrushStyle and Qt::PenStyle. The next values,
// 15 and 6, are a gradient and a custom dash, which need more than a colour.
constexpr int kLastPattern = 14;
constexpr int kLastLineStyle = 5;

// A new QPixmap has undefined content, so it is filled before anything is drawn on it.
QPixmap White(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    return pixmap;
}

QPen StylePen(const QColor& color, int style)
{
    return QPen(QBrush(color), 3, Qt::PenStyle(style), Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

QPixmap CreatePatternIcon(int pattern)
{
    QPixmap pixmap = White(100, 16);
    QPainter painter(&pixmap);
    // A QRect made from two points includes both corners, so (0, 0) to (99, 15) covers the full
    // 100 by 16 pixels.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(99, 15)), QBrush(Qt::black, Qt::BrushStyle(pattern)));
    return pixmap;
}

QPixmap CreateLineStyleIcon(int style)
{
    QPixmap pixmap = White(100, 16);
    QPainter painter(&pixmap);
    painter.setPen(StylePen(Qt::black, style));
    painter.drawLine(0, 6, 99, 6);
    return pixmap;
}

QPixmap CreateBrushPixmap(const QColor& color, int pattern)
{
    QPixmap pixmap = White(40, 40);
    // An invalid colour stands for "None" and leaves the swatch plain white.
    if (!color.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    painter.fillRect(QRect(QPoint(0, 0), QPoint(39, 39)), QBrush(color, Qt::BrushStyle(pattern)));
    return pixmap;
}

QPixmap CreateLinePixmap(const QColor& color, int style)
{
    QPixmap pixmap = White(40, 40);
    if (!color.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setPen(StylePen(color, style));
    painter.drawLine(0, 0, 40, 40);
    return pixmap;
}

SetClassAttributesDlg::SetClassAttributesDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    BuildForm();
}

// Delegates first, so the widgets that FillParts hands out exist before OpenStyled uses them.
SetClassAttributesDlg::SetClassAttributesDlg(const QColor& opening, int pattern, QWidget* parent)
    : SetClassAttributesDlg(parent)
{
    attributeKind = Fill;
    brushPattern = pattern;
    OpenStyled(FillParts(), opening, pattern);
    mStack->setCurrentIndex(FillPage);
}

// The unnamed Form argument only tells this overload from the fill one, whose other parameters
// have the same types.
SetClassAttributesDlg::SetClassAttributesDlg(const QColor& opening, int style, QWidget* parent, Form)
    : SetClassAttributesDlg(parent)
{
    attributeKind = Line;
    lineStyle = style;
    OpenStyled(LineParts(), opening, style);
    mStack->setCurrentIndex(LinePage);
}

SetClassAttributesDlg::SetClassAttributesDlg(int symbol, QWidget* parent) : SetClassAttributesDlg(parent)
{
    attributeKind = Symbol;
    symbolId = symbol;
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    for (int i = 0; i < ids.size(); ++i)
        mSymbolComboBox->addItem(QIcon(pixmaps.value(i)), names.value(i), ids[i]);
    // A symbol that is not in the list gives -1 and leaves nothing selected. With ids 3, 7, 9,
    // symbol 7 selects row 1, while symbol 5 selects none and GetSymbol still returns 5.
    mSymbolComboBox->setCurrentIndex(ids.indexOf(symbol));
    mStack->setCurrentIndex(SymbolPage);
}

void SetClassAttributesDlg::BuildForm()
{
    setObjectName(QStringLiteral("SetClassAttributesBase"));
    setWindowTitle(tr("Class attributes"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(348, 263);
    auto* layout = new QVBoxLayout(this);
    mStack = new QStackedWidget(this);
    mStack->setObjectName(QStringLiteral("mStack"));
    layout->addWidget(mStack);

    const QPixmap placeholder(QStringLiteral(":/dialog images/layerPropsPixmap.PNG"));
    // The widget pointers are taken by reference, so the lambda fills the dialog's own members for
    // whichever page it builds.
    auto addStylePage = [&](const QString& pageName, const QString& styleTitle, const QString& colorTitle,
                            const QString& kind, QComboBox*& combo, QLabel*& label, QPushButton*& button,
                            QCheckBox*& none) {
        auto* page = new QWidget;
        page->setObjectName(pageName);
        auto* pageLayout = new QVBoxLayout(page);
        auto* styleGroup = new QGroupBox(styleTitle, page);
        auto* styleLayout = new QHBoxLayout(styleGroup);
        combo = new QComboBox(styleGroup);
        // "FillPattern" becomes mFillPatternCombo, the name that on_mFillPatternCombo_activated is
        // bound by.
        combo->setObjectName(QStringLiteral("m%1Combo").arg(kind));
        combo->setMinimumWidth(150);
        combo->setIconSize(QSize(100, 16));
        styleLayout->addWidget(combo);
        pageLayout->addWidget(styleGroup);
        auto* colorGroup = new QGroupBox(colorTitle, page);
        auto* colorLayout = new QHBoxLayout(colorGroup);
        label = new QLabel(colorGroup);
        label->setFixedSize(40, 40);
        label->setFrameShape(QFrame::Panel);
        label->setPixmap(placeholder);
        label->setScaledContents(false);
        colorLayout->addWidget(label);
        button = new QPushButton(tr("Set color"), colorGroup);
        button->setAutoDefault(false);
        colorLayout->addWidget(button);
        none = new QCheckBox(tr("None"), colorGroup);
        colorLayout->addWidget(none);
        pageLayout->addWidget(colorGroup);
        pageLayout->addStretch();
        return std::make_pair(page, styleGroup);
    };

    auto fill =
        addStylePage(QStringLiteral("fill"), tr("Fill pattern:"), tr("Fill color:"), QStringLiteral("FillPattern"),
                     mFillPatternCombo, mFillLabel, mFillColorButton, mNoFillColorCheckBox);
    mFillLabel->setObjectName(QStringLiteral("mFillLabel"));
    mFillColorButton->setObjectName(QStringLiteral("mFillColorButton"));
    mNoFillColorCheckBox->setObjectName(QStringLiteral("mNoFillColorCheckBox"));
    // Pages are added in the order fill, symbol, line, and the constructors use FillPage,
    // SymbolPage and LinePage as stack indexes, so the two must agree.
    mStack->addWidget(fill.first);

    auto* symbolPage = new QWidget;
    symbolPage->setObjectName(QStringLiteral("symbol"));
    auto* symbolLayout = new QHBoxLayout(symbolPage);
    symbolLayout->addWidget(new QLabel(tr("Symbol:"), symbolPage));
    mSymbolComboBox = new QComboBox(symbolPage);
    mSymbolComboBox->setObjectName(QStringLiteral("mSymbolComboBox"));
    symbolLayout->addWidget(mSymbolComboBox, 1);
    mStack->addWidget(symbolPage);

    auto line = addStylePage(QStringLiteral("line"), tr("Line style:"), tr("Line color:"), QStringLiteral("LineStyle"),
                             mLineStyleCombo, mLineLabel, mLineColorButton, mNoLineColorCheckBox);
    line.second->setObjectName(QStringLiteral("groupBox_4"));
    mLineLabel->setObjectName(QStringLiteral("mLineLabel"));
    mLineColorButton->setObjectName(QStringLiteral("mLineColorButton"));
    mNoLineColorCheckBox->setObjectName(QStringLiteral("mNoLineColorCheckBox"));
    mStack->addWidget(line.first);

    const DialogButtonRow buttons(layout);
    helpButton = buttons.help;
    OKButton = buttons.ok;
    OKButton->setObjectName(QStringLiteral("OKButton"));
    cancelButton = buttons.cancel;
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

// Holds addresses of members, so writing through style or rememberedStyle changes the dialog
// itself, and a fresh copy per call loses nothing.
SetClassAttributesDlg::StylePage SetClassAttributesDlg::FillParts()
{
    return { mFillPatternCombo,   mFillLabel,   mFillColorButton,        mNoFillColorCheckBox, &brushPattern,
             &mRememberedPattern, kLastPattern, "Invalid brush pattern", &CreateBrushPixmap };
}

SetClassAttributesDlg::StylePage SetClassAttributesDlg::LineParts()
{
    return { mLineStyleCombo,       mLineLabel,     mLineColorButton,     mNoLineColorCheckBox, &lineStyle,
             &mRememberedLineStyle, kLastLineStyle, "Invalid line style", &CreateLinePixmap };
}

void SetClassAttributesDlg::OpenStyled(const StylePage& page, const QColor& opening, int style)
{
    color = opening;
    rememberedColor = opening;
    {
        // The box shows the opening state; it neither forgets nor remembers anything yet.
        FlagScope updating(mUpdating);
        page.none->setChecked(!opening.isValid());
    }
    // Without an opening colour there is nothing to return to, so a mid grey is ready for when a
    // style is chosen or "None" is cleared.
    if (!opening.isValid())
        rememberedColor = QColor(100, 100, 100);
    // "Transparent" takes index 0 and the styles follow from 1, which makes the combo index equal
    // to the style value throughout.
    page.combo->addItem(tr("Transparent"));
    for (int k = 1; k <= page.lastStyle; ++k)
        page.combo->addItem(QIcon(page.combo == mFillPatternCombo ? CreatePatternIcon(k) : CreateLineStyleIcon(k)),
                            QString());
    if (style < 0 || style > page.lastStyle)
        VELT_FAIL(page.invalidText);
    page.combo->setCurrentIndex(style);
    page.button->setEnabled(style != 0);
    page.none->setEnabled(style != 0);
    page.label->setPixmap(page.swatch(color, style));
}

void SetClassAttributesDlg::StyleActivated(const StylePage& page, int index)
{
    if (mUpdating)
        return;
    *page.style = index;
    page.button->setEnabled(index != 0);
    page.none->setEnabled(index != 0);
    {
        // Without the flag, unchecking the box here would run NoneToggled, which would put the
        // remembered style over the one just chosen.
        FlagScope updating(mUpdating);
        page.none->setChecked(index == 0);
    }
    // After "None" the colour is invalid, so choosing a style brings the last colour back. Red
    // with pattern 3, then "None", then pattern 5 gives red with pattern 5.
    if (index != 0 && !color.isValid())
        color = rememberedColor;
    page.label->setPixmap(page.swatch(color, index));
}

void SetClassAttributesDlg::NoneToggled(const StylePage& page, bool checked)
{
    if (mUpdating)
        return;
    if (checked) {
        // Colour and style are remembered before they are cleared; the other way round, clearing
        // the box would restore nothing. Red with pattern 3 comes back as it was.
        rememberedColor = color;
        *page.rememberedStyle = *page.style;
        color = QColor();
        *page.style = 0;
    } else {
        if (*page.rememberedStyle < 0 || *page.rememberedStyle > page.lastStyle)
            VELT_FAIL(page.invalidText);
        color = rememberedColor;
        *page.style = *page.rememberedStyle;
    }
    {
        FlagScope updating(mUpdating);
        page.combo->setCurrentIndex(*page.style);
    }
    page.label->setPixmap(page.swatch(color, *page.style));
    page.button->setEnabled(!checked);
}

void SetClassAttributesDlg::PickColor(const StylePage& page)
{
    const QColor picked = QColorDialog::getColor(color, this);
    // Cancelling the colour dialog returns an invalid colour, which would otherwise read as
    // "None".
    if (!picked.isValid())
        return;
    color = picked;
    page.label->setPixmap(page.swatch(color, *page.style));
}

void SetClassAttributesDlg::on_mFillColorButton_clicked() { PickColor(FillParts()); }

void SetClassAttributesDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/map/colors/Classified_Color.htm", this);
}

void SetClassAttributesDlg::on_mFillPatternCombo_activated(int index) { StyleActivated(FillParts(), index); }

void SetClassAttributesDlg::on_mNoFillColorCheckBox_toggled(bool checked) { NoneToggled(FillParts(), checked); }

void SetClassAttributesDlg::on_mLineColorButton_clicked() { PickColor(LineParts()); }

void SetClassAttributesDlg::on_mNoLineColorCheckBox_toggled(bool checked) { NoneToggled(LineParts(), checked); }

void SetClassAttributesDlg::on_mLineStyleCombo_activated(int index) { StyleActivated(LineParts(), index); }

// The answer comes from the box of the page in use; for a symbol it is always false.
bool SetClassAttributesDlg::IsTransparent() const
{
    if (attributeKind == Fill)
        return mNoFillColorCheckBox->isChecked();
    return attributeKind == Line && mNoLineColorCheckBox->isChecked();
}

int SetClassAttributesDlg::GetSymbol() const
{
    const QVariant chosen = mSymbolComboBox->currentData(Qt::UserRole);
    // With no row selected, currentData is invalid and the symbol given at opening is returned
    // unchanged.
    return chosen.isValid() ? chosen.toInt() : symbolId;
}
