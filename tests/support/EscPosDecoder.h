#pragma once

#include <string>
#include <vector>

#include "common/Gbk.h"

namespace fotodesk::testing {

// One printed line of an ESC/POS byte stream.
struct DecodedLine {
    std::string text;         // UTF-8
    int width = 0;            // in characters of the normal size
    bool bold = false;        // some of it bold
    bool doubleSize = false;  // some of it double width and height
};

// What a receipt printer makes of the bytes: the lines and the commands around them.
struct DecodedReceipt {
    std::vector<DecodedLine> lines;
    bool startsWithInitialise = false;
    bool chineseMode = false;
    std::string cut = "none";  // "full", "partial" or "none"
    bool cutIsLast = false;    // nothing but a drawer pulse after the cut
    std::vector<int> drawerPins;
    std::vector<std::string> unknown;  // commands the receipts never send
};

// Decodes the commands a receipt uses (ESC @, FS &, ESC E, GS !, FS !, ESC d, GS V, ESC p, LF)
// and the GBK text between them; anything else is listed as unknown.
inline DecodedReceipt DecodeEscPos(const std::string& bytes) {
    DecodedReceipt r;
    DecodedLine line;
    std::string gbk;
    bool bold = false;
    bool doubleSize = false;
    bool afterCut = false;
    auto flushText = [&] {
        if (!gbk.empty()) {
            line.text += GbkToUtf8(gbk);
            line.width += int(gbk.size()) * (doubleSize ? 2 : 1);
            line.bold = line.bold || bold;
            line.doubleSize = line.doubleSize || doubleSize;
            gbk.clear();
        }
    };
    auto byte = [&](size_t i) -> unsigned char {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    };
    r.startsWithInitialise = bytes.rfind("\x1b\x40", 0) == 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = byte(i);
        const bool textByte = b >= 0x20 && b != 0x7f;
        if (!textByte) {
            flushText();
        }
        if (afterCut && b != 0x1b) {
            r.cutIsLast = false;
        }
        if (b == '\n') {
            r.lines.push_back(line);
            line = DecodedLine{};
            ++i;
        } else if (b == 0x1b && byte(i + 1) == '@') {
            i += 2;
        } else if (b == 0x1c && byte(i + 1) == '&') {
            r.chineseMode = true;
            i += 2;
        } else if (b == 0x1b && byte(i + 1) == 'E') {
            bold = byte(i + 2) & 1;
            i += 3;
        } else if (b == 0x1d && byte(i + 1) == '!') {
            doubleSize = byte(i + 2) != 0;
            i += 3;
        } else if (b == 0x1c && byte(i + 1) == '!') {
            i += 3;
        } else if (b == 0x1b && byte(i + 1) == 'd') {
            i += 3;
        } else if (b == 0x1d && byte(i + 1) == 'V') {
            const unsigned char m = byte(i + 2);
            r.cut = (m == 0 || m == 48 || m == 65) ? "full" : "partial";
            i += m >= 65 ? 4 : 3;
            afterCut = true;
            r.cutIsLast = true;
        } else if (b == 0x1b && byte(i + 1) == 'p') {
            r.drawerPins.push_back((byte(i + 2) & 1) ? 5 : 2);
            i += 5;
        } else if (textByte && b >= 0x81 && b <= 0xfe) {
            gbk += bytes.substr(i, 2);
            i += 2;
        } else if (textByte) {
            gbk += char(b);
            ++i;
        } else {
            r.unknown.push_back(bytes.substr(i, 3));
            ++i;
        }
    }
    flushText();
    if (!line.text.empty()) {
        r.lines.push_back(line);
    }
    return r;
}

}  // namespace fotodesk::testing
