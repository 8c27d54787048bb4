/*
 * Edits a colour ramp as table rows, one per break, with the colour in column 0 and the value in
 * column 1. The constructor builds the form and fills the rows; from then on the cells are the
 * working state, and the result lists are rebuilt from them when OK is pressed. Adding, removing
 * or choosing a method asks the data source for new break values and writes them over the value
 * cells. Those writes run under mIgnoreChanges, since a value change that gets past it counts as
 * typed and turns the method to Custom.
 */
#include "layerproperties/ContinuousColorDlg.h"

#include "ApplicationNames.h"
#include "MDataSource.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "layerproperties/FlagScope.h"
#include "layerproperties/LayerPropertiesHelpers.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

MTableColorItem::MTableColorItem(const QColor& color) : QTableWidgetItem(0)
{
    setFlags(Qt::ItemIsEnabled);
    SetColor(color);
}

void MTableColorItem::SetColor(const QColor& color)
{
    // The icon is only a picture of the colour; midpoints and results are read from mColor.
    mColor = color;
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 40, 20), QBrush(color, Qt::SolidPattern));
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    setIcon(QIcon(pixmap));
}

MTableValueItem::MTableValueItem(double value) : QTableWidgetItem(FormatNumberToWidth(value, 15), 0), mValue(value)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

ContinuousColorDlg::ContinuousColorDlg(const ContinuousPalette& palette, int uniqueValueCount,
                                       const QList<QColor>& colors, const QList<double>& values, int method,
                                       const DataId& dataId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mDataId(dataId), mMethod(method), mUniqueValueCount(uniqueValueCount), mPalette(palette)
{
    // Has to come first: the widget pointers have no value until BuildForm sets them.
    BuildForm();
    QList<QColor> shownColors = colors;
    QList<double> shownValues = values;
    double minimum = 0, maximum = 1;
    // DataBound leaves the variable alone when there is no bound, so the flag must be checked
    // before the number is used.
    const bool hasMinimum = DataBound(true, minimum);
    const bool hasMaximum = DataBound(false, maximum);
    if (shownColors.isEmpty() || shownValues.isEmpty()) {
        // Nothing to show: a ramp of two breaks over the data.
        shownValues = { hasMinimum ? minimum : 0.0, hasMaximum ? maximum : 1.0 };
        shownColors =
            palette.mColors.isEmpty() ? QList<QColor> { Qt::white, Qt::black } : SpreadPaletteColors(palette, 2);
    }
    // An end counts as tied to the data only if it equals the bound exactly.
    mMinimumFromData = hasMinimum && shownValues.first() == minimum;
    mMaximumFromData = hasMaximum && shownValues.last() == maximum;
    // Each row needs a colour and a value, within the limit that adding a break also keeps. With 5
    // colours, 6 values and 3 unique values this gives min(5, 6, 4) = 4 rows; max keeps one row
    // when the unique count is 0.
    const int n = std::max(1, std::min({ int(shownColors.size()), int(shownValues.size()), uniqueValueCount + 1 }));
    {
        // setItem raises itemChanged, which is already connected; unguarded, filling the rows
        // would clear the two flags just set.
        FlagScope ignoring(mIgnoreChanges);
        mTable->setRowCount(n);
        for (int i = 0; i < n; ++i)
            SetRow(i, shownColors[i], shownValues[i]);
    }
    mTable->resizeColumnToContents(0);
    // Set from code, the combo sends no activated signal, so the given values aren't recomputed.
    mIntervalCombo->setCurrentIndex(std::clamp(method, 0, 3));
    mRemoveBreakButton->setEnabled(false);
}

// Object names matter here: connectSlotsByName ties a slot such as on_mTable_itemChanged to the
// child named mTable, so renaming one side alone loses the connection.
void ContinuousColorDlg::BuildForm()
{
    setObjectName(QStringLiteral("ContinuousColorDlgBase"));
    setWindowTitle(tr("Color breaks"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(299, 347);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    mIntervalCombo = new QComboBox(this);
    mIntervalCombo->setObjectName(QStringLiteral("mIntervalCombo"));
    mIntervalCombo->addItems(
        { tr("Equal intervals"), tr("Quantiles (unique values)"), tr("Jenks intervals"), tr("Custom") });
    layout->addWidget(mIntervalCombo);
    mTable = new QTableWidget(this);
    mTable->setObjectName(QStringLiteral("mTable"));
    mTable->setContextMenuPolicy(Qt::CustomContextMenu);
    mTable->setColumnCount(2);
    mTable->setHorizontalHeaderLabels({ tr("Color"), tr("Value") });
    mTable->verticalHeader()->hide();
    mTable->setIconSize(QSize(40, 20));
    layout->addWidget(mTable);
    auto* breakRow = new QHBoxLayout;
    mAddBreakButton = new QPushButton(tr("Add color break"), this);
    mAddBreakButton->setObjectName(QStringLiteral("mAddBreakButton"));
    mRemoveBreakButton = new QPushButton(tr("Remove color break"), this);
    mRemoveBreakButton->setObjectName(QStringLiteral("mRemoveBreakButton"));
    breakRow->addWidget(mAddBreakButton);
    breakRow->addStretch();
    breakRow->addWidget(mRemoveBreakButton);
    layout->addLayout(breakRow);
    layout->addSpacing(6);
    auto* buttonRow = new QHBoxLayout;
    auto* help = new QPushButton(tr("Help"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Otherwise one of these buttons would become the default on getting the focus, and Enter
    // would press it instead of OK.
    for (QPushButton* button : { mAddBreakButton, mRemoveBreakButton, help, cancel })
        button->setAutoDefault(false);
    buttonRow->addWidget(help);
    buttonRow->addStretch();
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    layout->addLayout(buttonRow);
    connect(ok, &QPushButton::clicked, this, &ContinuousColorDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, because it looks up the children by the names they have at this moment.
    QMetaObject::connectSlotsByName(this);
}

// The row must already exist. setItem takes ownership of the new cells and deletes those they
// replace, so pointers to the old cells are dead afterwards.
void ContinuousColorDlg::SetRow(int row, const QColor& color, double value)
{
    mTable->setItem(row, 0, new MTableColorItem(color));
    mTable->setItem(row, 1, new MTableValueItem(value));
}

// Writes value on success only, which lets callers preset a fallback. A null source, a failed
// query and a non-numeric bound all give false.
bool ContinuousColorDlg::DataBound(bool minimum, double& value) const
{
    MDataSource* source = ProjectDatasets::DataSource(mDataId);
    MDatum bound;
    if (!source || !(minimum ? source->GetGlobalMin(mDataId, 0, bound) : source->GetGlobalMax(mDataId, 0, bound))
        || !bound.IsNumeric())
        return false;
    value = bound.toDouble();
    return true;
}

// The combo index is cast straight to the library's classification type, so the order of the combo
// entries has to agree with that enum. Custom (3) and a dataset without a source give an empty
// list, which callers take as no computed values.
QList<double> ContinuousColorDlg::ComputeBreaks(int method, int n) const
{
    const MDataSource* source = ProjectDatasets::DataSource(mDataId);
    if (!source || method < 0 || method > 2)
        return {};
    return source->GetIntervalBreaks(mDataId, 0, n, MDataset::ClassificationType(method), method == 2);
}

// Text that isn't a number reads as 0, as does a row without a value cell.
double ContinuousColorDlg::CellValue(int row) const
{
    const QTableWidgetItem* cell = mTable->item(row, 1);
    return cell ? cell->text().trimmed().toDouble() : 0.0;
}

MTableColorItem* ContinuousColorDlg::ColorCell(int row) const
{
    auto* cell = dynamic_cast<MTableColorItem*>(mTable->item(row, 0));
    VELT_ASSERT_MSG(cell, "coloritem");
    return cell;
}

// Recolours the whole table after the row count has changed. Once the user has picked a colour by
// hand it leaves the cells alone, so that choice is kept.
void ContinuousColorDlg::SpreadPalette()
{
    if (mColorsEdited || mPalette.mColors.isEmpty())
        return;
    const QList<QColor> colors = SpreadPaletteColors(mPalette, mTable->rowCount());
    FlagScope ignoring(mIgnoreChanges);
    for (int k = 0; k < colors.size(); ++k)
        mTable->setItem(k, 0, new MTableColorItem(colors[k]));
}

void ContinuousColorDlg::on_mIntervalCombo_activated(int index)
{
    // Custom computes nothing: the present values stay and only the method is recorded.
    if (index == 3) {
        mMethod = 3;
        return;
    }
    const QList<double> breaks = ComputeBreaks(index, mTable->rowCount());
    if (breaks.isEmpty()) {
        // Without computed breaks the combo returns to the last recorded method and the values
        // stay.
        mIntervalCombo->setCurrentIndex(mMethod);
        return;
    }
    mMethod = index;
    FlagScope ignoring(mIgnoreChanges);
    for (int k = 0; k < breaks.size() && k < mTable->rowCount(); ++k)
        mTable->setItem(k, 1, new MTableValueItem(breaks[k]));
}

void ContinuousColorDlg::on_mAddBreakButton_clicked()
{
    // With 3 unique values 4 rows are allowed and a fifth is refused.
    if (mTable->rowCount() >= mUniqueValueCount + 1) {
        QMessageBox::warning(this, tr("Too many color breaks"),
                             tr("The number of breaks can't be more than the number of unique values plus one"));
        return;
    }
    // A new break lies between two: a table of one row has nothing to insert between.
    if (mTable->rowCount() < 2)
        return;
    const int method = mIntervalCombo->currentIndex();
    // Asked for with the row count to come, before the table is touched, so a Jenks run without
    // result leaves it unchanged. With the other methods an empty list leads to a midpoint value.
    const QList<double> breaks = ComputeBreaks(method, mTable->rowCount() + 1);
    if (method == 2 && breaks.isEmpty())
        return;
    // Keeps the new row between the ends. With 4 rows, no current row (-1) or row 0 gives 1, and
    // row 3 gives 3, just before the last.
    const int row = std::clamp(mTable->currentRow(), 1, mTable->rowCount() - 1);
    {
        FlagScope ignoring(mIgnoreChanges);
        mTable->insertRow(row);
        // The insert has moved the former row down to row + 1, so these two are the neighbours of
        // the new, still empty row.
        auto* previous = dynamic_cast<MTableColorItem*>(mTable->item(row - 1, 0));
        auto* next = dynamic_cast<MTableColorItem*>(mTable->item(row + 1, 0));
        VELT_ASSERT_MSG(previous && next, "prevItem and nextItem");
        // Neighbours at 10 and 20 give 15. The 0.0 is used only when computed breaks follow in the
        // loop below.
        const double value = breaks.isEmpty() ? (CellValue(row - 1) + CellValue(row + 1)) / 2 : 0.0;
        SetRow(row, MidpointColor(previous->mColor, next->mColor), value);
        for (int k = 0; k < breaks.size() && k < mTable->rowCount(); ++k)
            mTable->setItem(k, 1, new MTableValueItem(breaks[k]));
    }
    SpreadPalette();
}

void ContinuousColorDlg::on_mRemoveBreakButton_clicked()
{
    // The end rows can't be removed: of 5 rows, only 1 to 3 can.
    const int row = mTable->currentRow();
    if (row <= 0 || row >= mTable->rowCount() - 1)
        return;
    const int method = mIntervalCombo->currentIndex();
    const QList<double> breaks = ComputeBreaks(method, mTable->rowCount() - 1);
    if (method == 2 && breaks.isEmpty())
        return;
    {
        FlagScope ignoring(mIgnoreChanges);
        mTable->removeRow(row);
        // With an empty list this does nothing, and the remaining rows keep their values.
        for (int k = 0; k < breaks.size() && k < mTable->rowCount(); ++k)
            mTable->setItem(k, 1, new MTableValueItem(breaks[k]));
    }
    SpreadPalette();
    // The same index now holds the break that followed the removed one.
    mTable->setCurrentCell(std::min(row, mTable->rowCount() - 1), 1);
    mTable->setFocus();
}

void ContinuousColorDlg::on_mTable_customContextMenuRequested(const QPoint& position)
{
    const QTableWidgetItem* cell = mTable->itemAt(position);
    if (!cell)
        return;
    // The row under the pointer decides which entries appear, while add and remove act on the
    // table's current row. A table of one row gets both the minimum and the maximum entry.
    const int row = cell->row();
    QMenu menu(this);
    menu.addAction(tr("Add color break"), this, &ContinuousColorDlg::on_mAddBreakButton_clicked);
    if (row > 0 && row < mTable->rowCount() - 1)
        menu.addAction(tr("Remove color break"), this, &ContinuousColorDlg::on_mRemoveBreakButton_clicked);
    if (row == 0)
        menu.addAction(tr("Set value to dataset minimum"), this, &ContinuousColorDlg::RestoreMinimumValue);
    if (row == mTable->rowCount() - 1)
        menu.addAction(tr("Set value to dataset maximum"), this, &ContinuousColorDlg::RestoreMaximumValue);
    menu.exec(mTable->viewport()->mapToGlobal(position));
}

void ContinuousColorDlg::RestoreMinimumValue()
{
    double minimum = 0;
    if (!DataBound(true, minimum) || mTable->rowCount() == 0)
        return;
    // The text goes first: setText raises itemChanged, whose slot clears the flag set below. The
    // cell shows six digits, but a tied end returns the exact bound, so 1.23456789 appears as
    // 1.23457 and is returned in full.
    mTable->item(0, 1)->setText(QString::number(minimum, 'g', 6));
    mMinimumFromData = true;
}

void ContinuousColorDlg::RestoreMaximumValue()
{
    double maximum = 0;
    if (!DataBound(false, maximum) || mTable->rowCount() == 0)
        return;
    // Text before flag, as for the minimum.
    mTable->item(mTable->rowCount() - 1, 1)->setText(QString::number(maximum, 'g', 6));
    mMaximumFromData = true;
}

void ContinuousColorDlg::on_mTable_itemChanged(QTableWidgetItem* item)
{
    if (mIgnoreChanges || !item || item->column() != 1)
        return;
    mIntervalCombo->setCurrentIndex(3);
    // A typed end is no longer tied to the data, so its text counts from now on.
    if (item->row() == 0)
        mMinimumFromData = false;
    else if (item->row() == mTable->rowCount() - 1)
        mMaximumFromData = false;
}

void ContinuousColorDlg::on_mTable_itemDoubleClicked(QTableWidgetItem* item)
{
    if (mIgnoreChanges || !item || item->column() != 0)
        return;
    // Exceptions must not pass from a slot into Qt's event loop, so they are reported here.
    try {
        MTableColorItem* cell = ColorCell(item->row());
        const QColor picked = QColorDialog::getColor(cell->mColor, mTable);
        if (!picked.isValid())
            return;
        cell->SetColor(picked);
        // Stops SpreadPalette from painting over the picked colour later.
        mColorsEdited = true;
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(tr("in the color dialog")));
    }
}

void ContinuousColorDlg::on_mTable_itemSelectionChanged()
{
    const int row = mTable->currentRow();
    mRemoveBreakButton->setEnabled(row > 0 && row < mTable->rowCount() - 1);
}

void ContinuousColorDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/map/colors/Color_Breaks.htm", this);
}

bool ContinuousColorDlg::ValidateBreaks()
{
    // Moving the focus to the table makes an open cell editor commit its text, so the loop below
    // reads what was just typed.
    mTable->setFocus();
    if (!mPalette.mColors.isEmpty() && mTable->rowCount() < mPalette.mColors.size()) {
        const auto answer = QMessageBox::warning(
            this, tr("Palette colors"),
            tr("There are fewer value breaks defined than colors in the current palette so some palette colors will be "
               "dropped.  Continue?"),
            QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return false;
    }
    // An earlier attempt may have filled the lists and then failed the order check, so each
    // attempt starts empty.
    mBreakColors.clear();
    mBreakValues.clear();
    double minimum = 0, maximum = 0;
    const bool hasMinimum = DataBound(true, minimum);
    const bool hasMaximum = DataBound(false, maximum);
    const int last = mTable->rowCount() - 1;
    for (int i = 0; i <= last; ++i) {
        mBreakColors << ColorCell(i)->mColor;
        // A tied end takes the bound at full precision instead of the shortened cell text. In a
        // single row the minimum is tested first.
        if (i == 0 && mMinimumFromData && hasMinimum)
            mBreakValues << minimum;
        else if (i == last && mMaximumFromData && hasMaximum)
            mBreakValues << maximum;
        else
            mBreakValues << CellValue(i);
    }
    for (int i = 1; i < mBreakValues.size(); ++i) {
        // Written as a negation so that NaN fails along with equal values: 1, 2, 2 is refused at i
        // = 2. A single row has nothing to compare and passes.
        if (!(mBreakValues[i - 1] < mBreakValues[i])) {
            QMessageBox::warning(this, applicationName, tr("Each color-break value must be larger than the previous"));
            return false;
        }
    }
    return true;
}

void ContinuousColorDlg::accept()
{
    // Stays false when an exception is caught, so the dialog remains open after the report.
    bool valid = false;
    try {
        valid = ValidateBreaks();
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(tr("in the color dialog")));
    }
    if (valid)
        QDialog::accept();
}
