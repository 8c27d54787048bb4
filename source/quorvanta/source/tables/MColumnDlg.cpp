/*
 * Builds a scrollable list of check boxes from a map of header texts and hands the map back with
 * the user's choices. The caller reads GetColumns after the dialog closes.
 */
#include "tables/MColumnDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

MColumnDlg::MColumnDlg(const QMap<QString, bool>& columns, QWidget* parent) : QDialog(parent), columns(columns)
{
    setObjectName(QStringLiteral("Show/Hide Columns"));
    setWindowTitle(tr("Show/Hide Columns"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));

    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* group = new QGroupBox(tr("Columns"));
    auto* boxes = new QVBoxLayout(group);
    // QMap iterates by key, so the boxes stand in order of their text, not of the table's columns.
    // Columns with the same header text share one entry and one box.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        auto* box = new QCheckBox(it.key(), group);
        box->setChecked(it.value());
        boxes->addWidget(box);
        checkBoxes << box;
    }
    boxes->addStretch();
    scroll->setWidget(group);
    layout->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("&Ok"), this);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::pressed, this, &QDialog::accept);
    connect(cancel, &QPushButton::pressed, this, &QDialog::reject);

    const QSize hint = minimumSizeHint();
    // At least 347 by 539: a hint of 400 by 300 gives 400 by 539.
    resize(qMax(347, hint.width()), qMax(539, hint.height()));
}

QMap<QString, bool> MColumnDlg::GetColumns()
{
    for (QCheckBox* box : checkBoxes)
        columns[box->text()] = box->isChecked();
    return columns;
}
