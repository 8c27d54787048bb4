#pragma once
// The texts of a tree widget's rows, as tests compare them.

#include <QStringList>
#include <QTreeWidget>

// Column 0 of every top-level row, top to bottom.
inline QStringList TopLevelTexts(const QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}
