/*
 * Reads an Access file through libmdb and answers the LegacyTableSource queries. open() sets the
 * text conversion, opens the file and reads its catalogue; tables() and table() then walk the
 * catalogue's user tables. table() decodes each fetched row's raw fields into text cells with
 * CellText. The object owns the handle and closes it in its destructor.
 */
#include "MdbTableSource.h"

#include <mdbtools.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "JetDate.h"

namespace fotodesk {
namespace {

// Keeps only catalogue entries that are tables and not system tables, in catalogue order.
std::vector<MdbCatalogEntry*> UserTables(MdbHandle* mdb) {
    std::vector<MdbCatalogEntry*> entries;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// Copies a glib-allocated string and frees it; a null pointer gives an empty text.
std::string TakeGString(char* text) {
    std::string value = text ? text : "";
    g_free(text);
    return value;
}

LegacyCell CellText(MdbHandle* mdb, const MdbColumn& column, const MdbField& field) {
    if (column.col_type == MDB_BOOL) {
        // A yes/no column keeps its value in the null mask: a clear bit is "no".
        return std::string(field.is_null ? "0" : "1");
    }
    // Each column type takes its own path: dates go through JetDateText, numerics through libmdb's
    // numeric conversion, OLE data only as a marker, and the rest through mdb_col_to_string.
    if (field.is_null) {
        return std::nullopt;
    }
    switch (column.col_type) {
        case MDB_TEXT:
        case MDB_MEMO:
            // An empty text is returned as empty here, so it stays distinct from NULL and is not
            // handed to the converter.
            if (field.siz == 0) {
                return std::string();
            }
            break;
        case MDB_DATETIME:
            // A date field of any size other than 8 bytes cannot be read as the double, so it
            // gives an empty text instead of a date.
            if (field.siz != 8) {
                return std::string();
            }
            return JetDateText(mdb_get_double(mdb->pg_buf, field.start));
        case MDB_NUMERIC:
            return TakeGString(
                mdb_numeric_to_string(mdb, field.start, column.col_scale, column.col_prec));
        case MDB_OLE:
            return std::string("(OLE)");
        default:
            break;
    }
    return TakeGString(
        mdb_col_to_string(mdb, mdb->pg_buf, field.start, column.col_type, field.siz));
}

}  // namespace

std::unique_ptr<MdbTableSource> MdbTableSource::open(
    const std::filesystem::path& file, const std::optional<std::string>& jet3Charset) {
    // Text comes out as UTF-8; Jet 3 text is converted from the named code page.
    setenv("MDBICONV", "UTF-8", 1);
    // Without jet3Charset, the variable is left as it already is in the environment.
    if (jet3Charset) {
        setenv("MDB_JET3_CHARSET", jet3Charset->c_str(), 1);
    }
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!mdb) {
        return nullptr;
    }
    // From here source owns the handle, so returning nullptr after a failed catalogue read still
    // closes it.
    std::unique_ptr<MdbTableSource> source(new MdbTableSource(mdb));
    if (!mdb_read_catalog(mdb, MDB_ANY)) {
        return nullptr;
    }
    return source;
}

MdbTableSource::~MdbTableSource() {
    mdb_close(mdb_);
}

std::string MdbTableSource::format() const {
    // Any version other than Jet 3 or Jet 4 is named ACE.
    switch (mdb_->f->jet_version) {
        case MDB_VER_JET3:
            return "Jet 3 (Access 97)";
        case MDB_VER_JET4:
            return "Jet 4 (Access 2000-2003)";
        default:
            return "ACE (Access 2007+)";
    }
}

std::vector<LegacyTableInfo> MdbTableSource::tables() const {
    std::vector<LegacyTableInfo> result;
    for (MdbCatalogEntry* entry : UserTables(mdb_)) {
        // A table whose definition libmdb cannot read is left out of the list; the row count is
        // the one its definition gives.
        MdbTableDef* table = mdb_read_table(entry);
        if (!table) {
            continue;
        }
        result.push_back({entry->object_name, static_cast<long long>(table->num_rows)});
        mdb_free_tabledef(table);
    }
    return result;
}

std::optional<LegacyTable> MdbTableSource::table(const std::string& name) const {
    MdbCatalogEntry* found = nullptr;
    // When names repeat, the last matching entry is used.
    for (MdbCatalogEntry* entry : UserTables(mdb_)) {
        if (name == entry->object_name) {
            found = entry;
        }
    }
    MdbTableDef* def = found ? mdb_read_table(found) : nullptr;
    if (!def) {
        return std::nullopt;
    }
    LegacyTable result;
    result.name = found->object_name;
    mdb_read_columns(def);
    for (unsigned int i = 0; i < def->num_cols; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        const char* type = mdb_get_colbacktype_string(column);
        result.columns.push_back({column->name, type ? type : std::to_string(column->col_type)});
    }
    std::vector<MdbField> fields(def->num_cols + 1);
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        // The row just fetched is still on the current page: its fields tell NULL from an
        // empty text, which the bound values do not.
        int start = 0;
        size_t size = 0;
        // cur_row is taken as one past the fetched row, so that row is cur_row - 1. A zero, or a
        // row libmdb cannot find again, stops the read; the definition is freed before the throw.
        if (def->cur_row == 0 ||
            mdb_find_row(mdb_, static_cast<int>(def->cur_row) - 1, &start, &size) != 0) {
            mdb_free_tabledef(def);
            throw std::runtime_error("a row of " + name + " cannot be found again");
        }
        const int count = mdb_crack_row(def, start, size, fields.data());
        std::vector<LegacyCell> row(def->num_cols);
        // Cells that were not cracked, or whose column number is out of range, stay NULL; for
        // example, 3 cracked fields in a 5-column table leave 2 cells NULL.
        for (int i = 0; i < count && i < static_cast<int>(def->num_cols); ++i) {
            const int index = fields[i].colnum;
            if (index < 0 || index >= static_cast<int>(def->num_cols)) {
                continue;
            }
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, index));
            row[index] = CellText(mdb_, *column, fields[i]);
        }
        result.rows.push_back(std::move(row));
    }
    mdb_free_tabledef(def);
    return result;
}

}  // namespace fotodesk
