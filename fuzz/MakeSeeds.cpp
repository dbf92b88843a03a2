// Writes the seed corpora of the fuzz targets into the folder it is given, one subfolder per
// target: small but complete inputs of each kind the code reads (image headers built byte by
// byte, a stream as the Access reader writes it, settings files as Windows and Linux editors
// save them, GBK and UTF-8 names, the program's own SQL).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Gbk.h"
#include "legacy/LegacyStream.h"

namespace {

using Bytes = std::string;

Bytes Be16(uint32_t v) {
    return {char(v >> 8), char(v)};
}
Bytes Be32(uint32_t v) {
    return Be16(v >> 16) + Be16(v & 0xFFFF);
}
Bytes Le16(uint32_t v) {
    return {char(v), char(v >> 8)};
}
Bytes Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

Bytes Segment(unsigned marker, const Bytes& body) {
    return Bytes{char(0xFF), char(marker)} + Be16(uint32_t(body.size() + 2)) + body;
}

// A TIFF structure (little- or big-endian) whose first directory holds the entries given
// as (tag, type, count, value) and whose rationals follow the directory.
struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;  // a short in the first two bytes, a long, or an offset
};

Bytes Tiff(bool little, const Entry* entries, size_t count, const Bytes& after,
           uint32_t nextDirectory = 0) {
    auto u16 = [little](uint32_t v) { return little ? Le16(v) : Be16(v); };
    auto u32 = [little](uint32_t v) { return little ? Le32(v) : Be32(v); };
    Bytes out = little ? Bytes("II") + u16(42) : Bytes("MM") + u16(42);
    out += u32(8) + u16(uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        out += u16(e.tag) + u16(e.type) + u32(e.count);
        out += e.type == 3 && e.count == 1 ? u16(e.value) + u16(0) : u32(e.value);
    }
    return out + u32(nextDirectory) + after;
}

Bytes Rational(bool little, uint32_t numerator, uint32_t denominator) {
    return little ? Le32(numerator) + Le32(denominator) : Be32(numerator) + Be32(denominator);
}

uint32_t Crc32(const Bytes& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

Bytes Chunk(const Bytes& type, const Bytes& data) {
    return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
}

// A JPEG with a JFIF marker, a camera-like EXIF block (resolution, orientation and a
// thumbnail in its second directory), a table and a baseline frame header.
Bytes JpegWithExif() {
    const uint32_t directory = 8 + 2 + 4 * 12 + 4;  // after the first directory
    const uint32_t rationals = directory;
    const uint32_t ifd1 = rationals + 16;
    const uint32_t thumbnail = ifd1 + 2 + 2 * 12 + 4;
    const Bytes thumb = Bytes{char(0xFF), char(0xD8), char(0xFF), char(0xD9)};
    const Entry ifd0[] = {{0x0112, 3, 1, 6},
                          {0x011A, 5, 1, rationals},
                          {0x011B, 5, 1, rationals + 8},
                          {0x0128, 3, 1, 2}};
    Bytes after = Rational(true, 300, 1) + Rational(true, 300, 1);
    after += Le16(2) + Le16(0x0201) + Le16(4) + Le32(1) + Le32(thumbnail);
    after += Le16(0x0202) + Le16(4) + Le32(1) + Le32(uint32_t(thumb.size())) + Le32(0);
    after += thumb;
    const Bytes exif = Bytes("Exif\0\0", 6) + Tiff(true, ifd0, 4, after, ifd1);

    Bytes jpeg{char(0xFF), char(0xD8)};
    jpeg += Segment(
        0xE0, Bytes("JFIF\0", 5) + "\x01\x02" + char(1) + Be16(300) + Be16(300) + Bytes(2, '\0'));
    jpeg += Segment(0xE1, exif);
    jpeg += Segment(0xDB, Bytes(1, '\0') + Bytes(64, char(1)));
    jpeg += Segment(0xC0, Bytes(1, char(8)) + Be16(2000) + Be16(3000) + char(3) +
                              Bytes("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9));
    return jpeg + Bytes{char(0xFF), char(0xD9)};
}

// A JPEG without JFIF whose EXIF block is big-endian and gives the resolution per cm.
Bytes JpegWithMotorolaExif() {
    const Entry ifd0[] = {{0x011A, 5, 1, 8 + 2 + 3 * 12 + 4},
                          {0x011B, 5, 1, 8 + 2 + 3 * 12 + 4 + 8},
                          {0x0128, 3, 1, 3}};
    const Bytes exif = Bytes("Exif\0\0", 6) +
                       Tiff(false, ifd0, 3, Rational(false, 118, 1) + Rational(false, 236, 2));
    Bytes jpeg{char(0xFF), char(0xD8)};
    jpeg += Segment(0xE1, exif);
    jpeg += Segment(0xFE, "comment");
    jpeg += Segment(0xC2,
                    Bytes(1, char(8)) + Be16(480) + Be16(640) + char(1) + Bytes("\x01\x11\x00", 3));
    return jpeg;
}

Bytes PngWithPhys() {
    Bytes png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", Be32(1200) + Be32(800) + "\x08\x02" + Bytes(3, '\0'));
    png += Chunk("pHYs", Be32(11811) + Be32(11811) + char(1));
    png += Chunk("tEXt", Bytes("Comment\0seed", 12));
    png += Chunk("IDAT", Bytes("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    return png + Chunk("IEND", "");
}

Bytes PalettePng() {
    Bytes png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", Be32(16) + Be32(16) + "\x04\x03" + Bytes(3, '\0'));
    png += Chunk("PLTE", Bytes(6, char(0x7F)));
    png += Chunk("pHYs", Be32(2835) + Be32(5670) + char(1));
    return png + Chunk("IDAT", "");
}

Bytes TiffFile(bool little, uint32_t unit) {
    const uint32_t rationals = 8 + 2 + 6 * 12 + 4;
    const Entry entries[] = {{256, 4, 1, 2400},           {257, 3, 1, 1600},
                             {273, 4, 1, rationals + 16}, {282, 5, 1, rationals},
                             {283, 5, 1, rationals + 8},  {296, 3, 1, unit}};
    return Tiff(little, entries, 6,
                Rational(little, 300, 1) + Rational(little, 600, 2) + Bytes(16, '\0'));
}

// A stream as the reader process writes it: tables with texts, NULLs, bytes of every kind
// and an empty one, and a table that is only listed.
Bytes LegacyStream(bool withData) {
    fotodesk::MemoryTableSource source("Jet 4 (Access 2000-2003)");
    fotodesk::LegacyTable customers;
    customers.name = "khxx";
    customers.columns = {{"khmc", "Text"}, {"sj", "DateTime"}, {"je", "Currency"}};
    customers.rows = {{"王五", "2026-12-12 09:30:00", "100.0000"},
                      {Bytes("a\nb\0c:3 -", 9), std::nullopt, "-5"},
                      {"", std::nullopt, std::nullopt}};
    source.add(customers);
    fotodesk::LegacyTable empty;
    empty.name = "Empty";
    empty.columns = {{"id", "Long Integer"}};
    source.add(empty);
    source.list("MSysObjects", 12);
    std::vector<std::string> wanted;
    if (withData) {
        wanted = {"KHXX", "empty"};
    }
    std::ostringstream out;
    fotodesk::WriteLegacyStream(source, wanted, out);
    return out.str();
}

// Settings files: GBK with CR LF as the older program wrote them, UTF-8 with a byte order
// mark and LF as a Linux editor saves them, and one with comments, quotes and blanks.
Bytes GbkSettings() {
    return fotodesk::Utf8ToGbk(
        "[Setting]\r\nAdminInitialPassword=888\r\nShopSetupDone=0\r\n\r\n[Print]\r\n"
        "Title=王五照相馆\r\nPaperWidth=58\r\n");
}

Bytes Utf8Settings() {
    return "\xEF\xBB\xBF[Database]\nServer=host=db.shop dbname=fotodesk user=desk\n"
           "[Setting]\nLegacyDatabasePassword=5148390\n";
}

Bytes CommentedSettings() {
    return "; 设置\n[ Setting ]\n  AdminInitialPassword = \"12 34\" \n=no key\n[Empty]\n"
           "[setting]\nadmininitialpassword='dup'\nShopSetupDone=1x\n[Unclosed\nKey=";
}

// GBK conversions: the first byte is the byte limit of the cut.
Bytes GbkInput(unsigned char limit, const Bytes& text) {
    return Bytes(1, char(limit)) + text;
}

// Statements of the program's own dialect, a script, and quotes and comments left open.
const char* const kStatements[] = {
    "CREATE TABLE khxx (id INTEGER PRIMARY KEY AUTOINCREMENT, khmc varchar(50) NOT NULL, "
    "sj DATETIME, je TEXT DEFAULT '0')",
    "create table jbsz (mc text, z text); ALTER TABLE jbsz ADD COLUMN bz varchar(20);",
    "select khmc, je from lsdj where khmc like ? and dh = ? or bz like '%a\\_%' escape '\\' "
    "order by sj",
    "update lsdj set je = ?, bz = 'it''s ? -- not a placeholder' where dh = ? /* ? */ -- ?",
    "insert into djmx(dh,ywlb) values(?, \"quoted ? name\"); select 'open",
    "select * from x where a like 'Ab' /* open comment",
};

bool Write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<std::pair<std::filesystem::path, Bytes>> seeds = {
        {"image-header/jfif-exif.jpg", JpegWithExif()},
        {"image-header/exif-motorola.jpg", JpegWithMotorolaExif()},
        {"image-header/phys.png", PngWithPhys()},
        {"image-header/palette.png", PalettePng()},
        {"image-header/inch-le.tif", TiffFile(true, 2)},
        {"image-header/centimetre-be.tif", TiffFile(false, 3)},
        {"legacy-stream/tables.txt", LegacyStream(true)},
        {"legacy-stream/listed-only.txt", LegacyStream(false)},
        {"settings-file/gbk.ini", GbkSettings()},
        {"settings-file/utf8-bom.ini", Utf8Settings()},
        {"settings-file/commented.ini", CommentedSettings()},
        {"gbk/gbk-name", GbkInput(8, fotodesk::Utf8ToGbk("照片王五.jpg"))},
        {"gbk/utf8-name", GbkInput(5, "相片/王五 大图.jpg")},
        {"gbk/mixed", GbkInput(255, "x\xFF\xB4\xF3\xCD\xBC\xE4\xB8\x81\x30\x81\x30")},
    };
    for (size_t i = 0; i < std::size(kStatements); ++i) {
        seeds.emplace_back("postgres-dialect/statement-" + std::to_string(i) + ".sql",
                           kStatements[i]);
    }
    for (const auto& [name, bytes] : seeds) {
        std::filesystem::create_directories((folder / name).parent_path());
        if (!Write(folder / name, bytes)) {
            return 1;
        }
    }
    return 0;
}
