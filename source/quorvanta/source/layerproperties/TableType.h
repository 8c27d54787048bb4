#pragma once
// What a category or classification table's rows give: a colour with a line style, a colour with a
// fill pattern, a size, or a point symbol.

enum TableType { LineTable = 0, FillTable = 1, SizeTable = 2, SymbolTable = 3 };
