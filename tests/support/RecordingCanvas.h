#pragma once

#include <string>

#include "print/Canvas.h"

namespace fotodesk::testing {

// A canvas that writes down every drawing call as a line of text, with fixed metrics: a line
// is as high as the font's height, an ASCII character half as wide and any other character as
// wide as it is high.
class RecordingCanvas : public Canvas {
public:
    TextExtent measure(const std::string& text, const FontSpec& font) override {
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                width += font.height / 2;
            } else if ((c & 0xC0) != 0x80) {
                width += font.height;
            }
        }
        return {width, font.height};
    }

    void drawText(int x, int y, const std::string& text, const FontSpec& font) override {
        record_ += "text " + std::to_string(x) + "," + std::to_string(y) + " [" +
                   std::to_string(font.height) + " " + std::to_string(font.weight) + " " +
                   font.faceName + "] " + text + "\n";
    }

    void drawDottedLine(int x1, int y1, int x2, int y2) override {
        record_ += "dots " + std::to_string(x1) + "," + std::to_string(y1) + " -> " +
                   std::to_string(x2) + "," + std::to_string(y2) + "\n";
    }

    void newPage() override { record_ += "page\n"; }

    const std::string& record() const { return record_; }

private:
    std::string record_;
};

}  // namespace fotodesk::testing
