#include "ReportWorkbook.h"

namespace fotodesk {

std::vector<std::vector<std::string>> ReportSheetRows(const ReportRequest& request,
                                                      const std::vector<ReportSection>& sections) {
    std::vector<std::vector<std::string>> rows;
    const auto day = [](const LocalDateTime& d) { return d.isoText().substr(0, 10); };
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

}  // namespace fotodesk
