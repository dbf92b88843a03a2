#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// Reads a written spreadsheet back: its zip members, and its cells with their types and number
// formats, as the spreadsheet program would see them.
namespace fotodesk::testing {

// One member of the workbook's zip container, read with the unzip tool.
inline std::string ZipMember(const std::filesystem::path& file, const std::string& member) {
    std::string command = "unzip -p '" + file.string() + "' " + member;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// The text with the five XML entities replaced by their characters.
inline std::string Unescape(std::string text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : kEntities) {
        for (size_t at; (at = text.find(entity)) != std::string::npos;) {
            text.replace(at, std::strlen(entity), plain);
        }
    }
    return text;
}

// One cell as the sheet stores it: a text or a number, with its number format.
struct StoredCell {
    bool number = false;
    std::string value;   // the text, or the number as written in the sheet
    std::string format;  // the number format's code; "General" when none
};

// The value of an attribute in the attributes of an XML element; empty when absent.
inline std::string Attribute(const std::string& attributes, const std::string& name) {
    std::smatch m;
    std::regex pattern(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(attributes, m, pattern) ? std::string(m[1]) : std::string();
}

// Every written cell of the first sheet by reference, with its type and number format.
inline std::map<std::string, StoredCell> ReadStoredCells(const std::filesystem::path& file) {
    std::map<std::string, std::string> codes = {{"0", "General"}, {"1", "0"}, {"2", "0.00"}};
    std::string styles = ZipMember(file, "xl/styles.xml");
    std::regex numFmt("<numFmt numFmtId=\"([0-9]+)\" formatCode=\"([^\"]*)\"/>");
    for (std::sregex_iterator it(styles.begin(), styles.end(), numFmt), end; it != end; ++it) {
        codes[(*it)[1]] = Unescape((*it)[2]);
    }
    std::vector<std::string> xfFormats;
    size_t xfs = styles.find("<cellXfs");
    std::string cellXfs = styles.substr(xfs, styles.find("</cellXfs>", xfs) - xfs);
    std::regex xf("<xf ([^>]*?)/?>");
    for (std::sregex_iterator it(cellXfs.begin(), cellXfs.end(), xf), end; it != end; ++it) {
        xfFormats.push_back(codes.at(Attribute(" " + std::string((*it)[1]), "numFmtId")));
    }

    std::vector<std::string> strings;
    std::string shared = ZipMember(file, "xl/sharedStrings.xml");
    std::regex si("<si><t(?: xml:space=\"preserve\")?>([^<]*)</t></si>");
    for (std::sregex_iterator it(shared.begin(), shared.end(), si), end; it != end; ++it) {
        strings.push_back(Unescape((*it)[1]));
    }
    std::map<std::string, StoredCell> cells;
    std::string sheet = ZipMember(file, "xl/worksheets/sheet1.xml");
    std::regex cell("<c( [^>]*?)(?:/>|>(?:<v>([^<]*)</v>)?</c>)");
    for (std::sregex_iterator it(sheet.begin(), sheet.end(), cell), end; it != end; ++it) {
        const std::string attributes = (*it)[1];
        if (!(*it)[2].matched) {
            continue;  // a blank cell carrying only its alignment
        }
        StoredCell stored;
        const std::string style = Attribute(attributes, "s");
        stored.format = style.empty() ? "General" : xfFormats.at(std::stoul(style));
        if (Attribute(attributes, "t") == "s") {
            stored.value = strings.at(std::stoul((*it)[2]));
        } else {
            stored.number = true;
            stored.value = (*it)[2];
        }
        cells[Attribute(attributes, "r")] = stored;
    }
    return cells;
}

}  // namespace fotodesk::testing
