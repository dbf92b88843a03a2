/*
 * Maps a file name to its image format by matching its ending, without regard to case, against a
 * fixed table. The first ending that matches, in table order, wins, and a name that matches no
 * ending gives None.
 */
#include "ImageTypes.h"

#include <array>
#include <cctype>
#include <utility>

namespace fotodesk {

namespace {

// Only the text's characters are lowered, so the ending must already be lower case. An ending
// longer than the text never matches.
bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    std::string_view tail = text.substr(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        // The cast keeps bytes above 127, such as those of a UTF-8 name, from reaching tolower as
        // negative values.
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

ImageFormat ImageFormatOfName(std::string_view fileName) {
    // The four-character endings come first so that "wbmp" is not taken for "bmp".
    static constexpr std::array<std::pair<std::string_view, ImageFormat>, 22> kEndings{{
        {"jpeg", ImageFormat::Jpeg},    {"tiff", ImageFormat::Tiff}, {"wbmp", ImageFormat::Wbmp},
        {"bmp", ImageFormat::Bmp},      {"gif", ImageFormat::Gif},   {"jpg", ImageFormat::Jpeg},
        {"png", ImageFormat::Png},      {"ico", ImageFormat::Ico},   {"tif", ImageFormat::Tiff},
        {"tga", ImageFormat::Tga},      {"pcx", ImageFormat::Pcx},   {"wmf", ImageFormat::Metafile},
        {"emf", ImageFormat::Metafile}, {"j2k", ImageFormat::Jp2},   {"jp2", ImageFormat::Jp2},
        {"j2c", ImageFormat::Jpc},      {"jpc", ImageFormat::Jpc},   {"pgx", ImageFormat::Pgx},
        {"pnm", ImageFormat::Pnm},      {"pgm", ImageFormat::Pnm},   {"ppm", ImageFormat::Pnm},
        {"ras", ImageFormat::Ras},
    }};
    // No dot is required, so "photo.mytif" also matches "tif" and gives Tiff.
    for (const auto& [ending, format] : kEndings) {
        if (EndsWithNoCase(fileName, ending)) {
            return format;
        }
    }
    return ImageFormat::None;
}

}  // namespace fotodesk
