#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "LegacyTableSource.h"

#include <mdbtools.h>

namespace fotodesk {

// The tables of an Access file read through libmdb (mdbtools). libmdb trusts the file, so
// this runs only inside the reader process (fotodesk-mdb-reader), never in the program.
class MdbTableSource final : public LegacyTableSource {
public:
    // Opens the file read-only; nothing when libmdb cannot open it or read its catalogue.
    // jet3Charset names the code page of Jet 3 text when the reader's own choice is wrong.
    static std::unique_ptr<MdbTableSource> open(const std::filesystem::path& file,
                                                const std::optional<std::string>& jet3Charset);
    ~MdbTableSource() override;
    MdbTableSource(const MdbTableSource&) = delete;
    MdbTableSource& operator=(const MdbTableSource&) = delete;

    std::string format() const override;
    std::vector<LegacyTableInfo> tables() const override;
    std::optional<LegacyTable> table(const std::string& name) const override;

private:
    explicit MdbTableSource(MdbHandle* mdb) : mdb_(mdb) {}
    MdbHandle* mdb_;
};

}  // namespace fotodesk
