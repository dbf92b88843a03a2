#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "print/Canvas.h"

namespace fotodesk {

// Receipt pages as a PDF document, drawn with cairo and pango. Every text is written together
// with the characters it shows, so the PDF's text layer gives back exactly what was drawn: a
// mailed receipt can be searched and copied. Coordinates are device pixels of the given
// resolution, as on a printer page.
class PdfCanvas final : public Canvas {
public:
    // Pages of widthPoints × heightPoints (1/72 inch); the layout works in pixels of dpi dots
    // per inch, with its origin at (originX, originY) pixels from the sheet's corner.
    PdfCanvas(double widthPoints, double heightPoints, int dpi, const std::string& title,
              int originX = 0, int originY = 0);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    TextExtent measure(const std::string& text, const FontSpec& font) override;
    void drawText(int x, int y, const std::string& text, const FontSpec& font) override;
    void drawDottedLine(int x1, int y1, int x2, int y2) override;
    void newPage() override;

    // Ends the document and writes it to the file, replacing the file whole. False when the
    // document could not be made or the file not written; an existing file is then unchanged.
    bool save(const std::filesystem::path& file);

private:
    struct Document;
    std::unique_ptr<Document> document_;
};

}  // namespace fotodesk
