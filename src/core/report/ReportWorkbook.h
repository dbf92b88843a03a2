#pragma once

#include <string>
#include <vector>

#include "SalesReport.h"
#include "history/SpreadsheetExport.h"

namespace fotodesk {

// The sheet rows of a report for the spreadsheet export: per section its title, its table's
// headers and rows, and an empty row before the next section.
std::vector<std::vector<std::string>> ReportSheetRows(const ReportRequest& request,
                                                      const std::vector<ReportSection>& sections);

// The kinds of the columns of each of those rows: a table's rows have its section's kinds,
// so amounts and counts are numbers; titles, headers and labels are texts.
std::vector<std::vector<XlsxSheet::Column>> ReportSheetColumns(
    const std::vector<ReportSection>& sections);

// Writes the report to the spreadsheet the exporter asks for. True when the file was written.
bool ExportReport(SpreadsheetExport& exporter, const ReportRequest& request,
                  const std::vector<ReportSection>& sections);

}  // namespace fotodesk
