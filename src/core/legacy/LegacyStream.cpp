/*
 * Writes and parses the text stream between the reader process and the program. The writer emits a
 * header line, the format, one "table" line per listed table, then a "data" section for each
 * wanted, readable table, and a final "done" line; every text goes out as length, colon, bytes.
 * The parser walks the same grammar with Reader, a cursor over the whole stream, and rejects
 * anything that is out of order, cut short or followed by extra bytes.
 */
#include "LegacyStream.h"

#include <algorithm>
#include <charconv>

namespace fotodesk {
namespace {

// Marks the stream and its version; a parse fails at once unless the stream starts with exactly
// this line.
constexpr std::string_view kFirstLine = "fotodesk-legacy 1\n";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length-prefixed text: Orders becomes 6:Orders, so spaces, newlines and colons inside a text
// never end it early.
void Put(std::ostream& out, std::string_view text) {
    out << text.size() << ':' << text;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Consumes expected only when the stream continues with exactly it; on a mismatch the cursor
    // stays put, so a caller can try another word.
    bool word(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) {
            return false;
        }
        at_ += expected.size();
        return true;
    }
    // Parses with from_chars; no digits or a negative value fail, so lengths and counts are never
    // negative.
    bool number(long long& value) {
        const char* begin = text_.data() + at_;
        const char* end = text_.data() + text_.size();
        auto [next, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || next == begin || value < 0) {
            return false;
        }
        at_ += static_cast<size_t>(next - begin);
        return true;
    }
    // Reads length:bytes and checks the length against what is left, so 9:abc at the end of the
    // stream fails.
    bool string(std::string& value) {
        long long length = 0;
        if (!number(length) || !word(":") ||
            static_cast<unsigned long long>(length) > text_.size() - at_) {
            return false;
        }
        value.assign(text_.substr(at_, static_cast<size_t>(length)));
        at_ += static_cast<size_t>(length);
        return true;
    }
    // A lone '-' is a NULL cell; anything else must be a length-prefixed text, so an empty text
    // (0:) stays distinct from NULL.
    bool cell(LegacyCell& value) {
        if (word("-")) {
            value.reset();
            return true;
        }
        std::string text;
        if (!string(text)) {
            return false;
        }
        value = std::move(text);
        return true;
    }
    bool atEnd() const { return at_ == text_.size(); }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// Reads one data section after its "data " word: the name, a space, the column count, one "name
// type" line per column, the rows, then "end". Each row must have exactly as many cells as there
// are columns: a short row fails on the space, and a long one fails on the newline.
bool ReadTable(Reader& in, LegacyTable& table) {
    long long columns = 0;
    if (!in.string(table.name) || !in.word(" ") || !in.number(columns) || !in.word("\n")) {
        return false;
    }
    for (long long c = 0; c < columns; ++c) {
        LegacyColumn column;
        if (!in.string(column.name) || !in.word(" ") || !in.string(column.type) || !in.word("\n")) {
            return false;
        }
        table.columns.push_back(std::move(column));
    }
    while (in.word("row")) {
        std::vector<LegacyCell> row(table.columns.size());
        for (LegacyCell& cell : row) {
            if (!in.word(" ") || !in.cell(cell)) {
                return false;
            }
        }
        if (!in.word("\n")) {
            return false;
        }
        table.rows.push_back(std::move(row));
    }
    return in.word("end\n");
}

}  // namespace

// Only ASCII letters fold; other bytes, such as those of UTF-8 names, must match exactly.
bool SameTableName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

void WriteLegacyStream(const LegacyTableSource& source, const std::vector<std::string>& wanted,
                       std::ostream& out) {
    out << kFirstLine << "format ";
    Put(out, source.format());
    out << '\n';
    const std::vector<LegacyTableInfo> tables = source.tables();
    for (const LegacyTableInfo& info : tables) {
        out << "table ";
        Put(out, info.name);
        out << ' ' << info.rows << '\n';
    }
    // A listed table that the source cannot give is skipped, so it stays listed but sends no rows.
    // If the source throws, "done" is never written, and the parser rejects the cut stream.
    for (const LegacyTableInfo& info : tables) {
        const bool isWanted = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
            return SameTableName(w, info.name);
        });
        if (!isWanted) {
            continue;
        }
        std::optional<LegacyTable> table = source.table(info.name);
        if (!table) {
            continue;
        }
        out << "data ";
        Put(out, table->name);
        out << ' ' << table->columns.size() << '\n';
        for (const LegacyColumn& column : table->columns) {
            Put(out, column.name);
            out << ' ';
            Put(out, column.type);
            out << '\n';
        }
        for (const std::vector<LegacyCell>& row : table->rows) {
            out << "row";
            for (const LegacyCell& cell : row) {
                out << ' ';
                if (cell) {
                    Put(out, *cell);
                } else {
                    out << '-';
                }
            }
            out << '\n';
        }
        out << "end\n";
    }
    out << "done\n";
}

std::optional<MemoryTableSource> ParseLegacyStream(std::string_view stream) {
    Reader in(stream);
    std::string format;
    if (!in.word(kFirstLine) || !in.word("format ") || !in.string(format) || !in.word("\n")) {
        return std::nullopt;
    }
    MemoryTableSource source(format);
    std::vector<LegacyTableInfo> listed;
    while (in.word("table ")) {
        LegacyTableInfo info;
        if (!in.string(info.name) || !in.word(" ") || !in.number(info.rows) || !in.word("\n")) {
            return std::nullopt;
        }
        listed.push_back(std::move(info));
    }
    std::vector<LegacyTable> tables;
    while (in.word("data ")) {
        LegacyTable table;
        if (!ReadTable(in, table)) {
            return std::nullopt;
        }
        tables.push_back(std::move(table));
    }
    // Any byte after "done" also fails, so two streams run together are not taken as one.
    if (!in.word("done\n") || !in.atEnd()) {
        return std::nullopt;
    }
    // Listed in the file's order, with the count the file gives, also for the read tables.
    for (LegacyTableInfo& info : listed) {
        source.list(std::move(info.name), info.rows);
    }
    // add() lists a table only when its exact name is not listed yet, so a table that is sent but
    // never listed comes after the listed ones, with its row count as its count.
    for (LegacyTable& table : tables) {
        source.add(std::move(table));
    }
    return source;
}

}  // namespace fotodesk
