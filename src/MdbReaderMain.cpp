// fotodesk-mdb-reader: reads a Microsoft Access database file for the import and writes its
// tables to standard output in the form the program reads back (legacy/LegacyStream.h).
// libmdb trusts the file it reads, so the program runs this apart in a process of its own:
// a damaged file can end this process, never the program.
//
// Usage: fotodesk-mdb-reader FILE [TABLE...]
// Lists every table with its row count and writes the rows of the named tables.
// Exit status: 0 read, 2 not an Access file, 3 the file cannot be read.

#include <unistd.h>

#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "legacy/JetFile.h"
#include "legacy/LegacyStream.h"
#include "legacy/MdbTableSource.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fotodesk-mdb-reader FILE [TABLE...]\n";
        return 2;
    }
    const std::string file = argv[1];
    const std::optional<fotodesk::JetFileInfo> info = fotodesk::ReadJetFileInfo(file);
    if (!info) {
        std::cerr << "not an Access database file\n";
        return 2;
    }
    // libmdb prints its warnings to standard output: they go to the error stream, and the
    // tables to the real standard output only when everything is read.
    const int out = ::dup(STDOUT_FILENO);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return 3;
    }
    try {
        auto source = fotodesk::MdbTableSource::open(file, info->jet3Charset());
        if (!source) {
            std::cerr << "libmdb cannot open the file or read its catalogue\n";
            return 3;
        }
        std::ostringstream stream;
        fotodesk::WriteLegacyStream(*source, std::vector<std::string>(argv + 2, argv + argc),
                                    stream);
        const std::string bytes = stream.str();
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                return 3;
            }
            done += static_cast<size_t>(n);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 3;
    }
}
