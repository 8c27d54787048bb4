#pragma once
// One row of a plug-in's method table: the method's record and the dialog of its task tab. The
// plug-in lists its methods from its rows and makes a tab's dialog from the row of the tab's
// method id.

#include "PluginAPI.h"

#include <cstddef>
#include <memory>
#include <vector>

template <typename Dialog>
struct MethodRow
{
    // The dialog of a row, made as the type given.
    template <typename Made>
    static std::unique_ptr<Dialog> Make()
    {
        return std::make_unique<Made>();
    }

    StatsMethodInfo (*record)();
    // Null for a method that runs from the program's panel.
    std::unique_ptr<Dialog> (*dialog)();
};

// The records of the rows, in their order.
template <typename Dialog, std::size_t Count>
std::vector<StatsMethodInfo> MethodRecords(const MethodRow<Dialog> (&rows)[Count])
{
    std::vector<StatsMethodInfo> records;
    records.reserve(Count);
    for (const MethodRow<Dialog>& row : rows)
        records.push_back(row.record());
    return records;
}

// A new dialog of the row whose record has the method id; null for an id of no row with a dialog.
template <typename Dialog, std::size_t Count>
std::unique_ptr<Dialog> MakeMethodDialog(const MethodRow<Dialog> (&rows)[Count], int methodId)
{
    for (const MethodRow<Dialog>& row : rows)
        if (row.dialog && row.record().id == methodId)
            return row.dialog();
    return nullptr;
}
