#pragma once

#include "books/BillLines.h"
#include "books/BillTypes.h"

class StringGrid;

// How a grid shows the lines of a bill number: one row a line under the
// titles of its type (the first, fixed column left empty), the subtotal
// row below.
enum class LineProductText {
    Browser, // three backslashes for a specification that left the catalogue
    Entry,   // empty for it, as the line dialog shows it
};

enum class EmptySubtotal { Hidden, Shown };

void showLineGrid(StringGrid &grid, const Books::LineList &lines, Books::BillType type, LineProductText product,
                  EmptySubtotal empty);
