#pragma once

#include <string>
#include <vector>

#include "print/Canvas.h"

namespace fotodesk::testing {

// A canvas that writes down every drawing call as a line of text, with fixed metrics: a line
// is as high as the font's height, an ASCII character half as wide and any other character as
// wide as it is high.
class RecordingCanvas : public Canvas {
public:
    // A text as drawn: its box (the measured extent at its position), page and text.
    struct DrawnText {
        int page;
        int x;
        int y;
        int width;
        int height;
        std::string text;
    };
    // A dotted line as drawn, on its page.
    struct DrawnLine {
        int page;
        int x1;
        int y1;
        int x2;
        int y2;
    };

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
        const TextExtent extent = measure(text, font);
        texts_.push_back({page_, x, y, extent.width, extent.height, text});
    }

    void drawDottedLine(int x1, int y1, int x2, int y2) override {
        record_ += "dots " + std::to_string(x1) + "," + std::to_string(y1) + " -> " +
                   std::to_string(x2) + "," + std::to_string(y2) + "\n";
        lines_.push_back({page_, x1, y1, x2, y2});
    }

    void newPage() override {
        record_ += "page\n";
        ++page_;
    }

    const std::string& record() const { return record_; }
    const std::vector<DrawnText>& texts() const { return texts_; }
    const std::vector<DrawnLine>& lines() const { return lines_; }

private:
    std::string record_;
    std::vector<DrawnText> texts_;
    std::vector<DrawnLine> lines_;
    int page_ = 1;
};

}  // namespace fotodesk::testing
