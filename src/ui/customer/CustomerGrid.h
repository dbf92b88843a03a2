#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QTableView;
class QTableWidget;
class QLabel;

// Shared look of the customer windows' grids and labels.
namespace fotodesk::ui {

inline constexpr int kGridHeaderHeight = 22;
inline constexpr const char* kTickMark = "√";

// A read-only grid with whole-row single selection, the given headers and column widths
// (a width of -1 keeps the default, 0 hides the column), 22-pixel header and 18-pixel rows.
void SetUpGrid(QTableView* grid, const QStringList& headers, const std::vector<int>& widths);

// Replaces the data rows of a grid widget; column 0 is drawn like a fixed cell.
void FillGrid(QTableWidget* grid, const std::vector<std::vector<std::string>>& rows);

// Appends one data row and scrolls it into view.
void AppendGridRow(QTableWidget* grid, const std::vector<std::string>& cells);

// A label drawn bold at the given pixel height in the given colour.
void StyleLabel(QLabel* label, int pixelHeight, const char* colour, bool bold = true);

}  // namespace fotodesk::ui
