#pragma once

#include <string>
#include <vector>

#include "SalesReport.h"

namespace fotodesk {

// The sheet rows of a report for the spreadsheet export: per section its title, its table's
// headers and rows, and an empty row before the next section.
std::vector<std::vector<std::string>> ReportSheetRows(const ReportRequest& request,
                                                      const std::vector<ReportSection>& sections);

}  // namespace fotodesk
