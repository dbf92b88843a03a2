/*
 * Lays report sections out as one worksheet. ReportSheetRows gives the cell texts and
 * ReportSheetColumns gives the column formats for each row; ExportReport hands both to the
 * exporter, so the two lists must match row for row.
 */
#include "ReportWorkbook.h"

namespace fotodesk {

std::vector<std::vector<std::string>> ReportSheetRows(const ReportRequest& request,
                                                      const std::vector<ReportSection>& sections) {
    std::vector<std::vector<std::string>> rows;
    const auto day = [](const LocalDateTime& d) { return d.isoText().substr(0, 10); };
    // The title row takes the first ten characters of each ISO text, joined as "from 到 to".
    rows.push_back({"统计报表", day(request.from) + " 到 " + day(request.to)});
    for (const ReportSection& section : sections) {
        rows.push_back({});
        rows.push_back({section.title});
        rows.push_back(section.headers);
        for (const auto& row : section.rows) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<std::vector<XlsxSheet::Column>> ReportSheetColumns(
    const std::vector<ReportSection>& sections) {
    // The title row, then per section an empty row, its title and its headers (all texts),
    // then its rows.
    std::vector<std::vector<XlsxSheet::Column>> columns(1);
    for (const ReportSection& section : sections) {
        // These three rows must match the blank, title and header rows that ReportSheetRows adds
        // for each section; a change to one function needs the same change to the other.
        columns.resize(columns.size() + 3);
        columns.insert(columns.end(), section.rows.size(), section.columns);
    }
    return columns;
}

bool ExportReport(SpreadsheetExport& exporter, const ReportRequest& request,
                  const std::vector<ReportSection>& sections) {
    return exporter.exportRows(ReportSheetRows(request, sections), ReportSheetColumns(sections));
}

}  // namespace fotodesk
