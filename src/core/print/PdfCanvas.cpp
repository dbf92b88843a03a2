#include "PdfCanvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>

#include "common/SafeFileWriter.h"
#include "print/FontFamilies.h"

namespace fotodesk {
namespace {

// Fonts far beyond any receipt would only make huge glyph caches; a damaged print.ini must
// not be able to do that.
constexpr int kMaxPixelSize = 4000;

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string JoinedFamilies(const FontSpec& font) {
    std::string joined;
    for (const std::string& family : ReceiptFontFamilies(font)) {
        if (!joined.empty()) {
            joined += ',';
        }
        // A comma would split a name into two families.
        std::string name = family;
        std::replace(name.begin(), name.end(), ',', ' ');
        joined += name;
    }
    return joined;
}

}  // namespace

struct PdfCanvas::Document {
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    FontSpec layoutFont;
    bool fontSet = false;
    int dpi = 72;
    bool finished = false;

    ~Document() {
        if (layout) {
            g_object_unref(layout);
        }
        if (context) {
            g_object_unref(context);
        }
        if (cr) {
            cairo_destroy(cr);
        }
        if (surface) {
            cairo_surface_destroy(surface);
        }
    }

    // The layout holding the text in the font; one layout is reused for every text.
    PangoLayout* layoutFor(const std::string& text, const FontSpec& font) {
        if (!fontSet || !(font == layoutFont)) {
            PangoFontDescription* description = pango_font_description_new();
            const std::string families = JoinedFamilies(font);
            pango_font_description_set_family(description, families.c_str());
            pango_font_description_set_absolute_size(
                description, std::clamp(std::abs(font.height), 1, kMaxPixelSize) * PANGO_SCALE);
            if (font.weight > 0) {
                pango_font_description_set_weight(
                    description, static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
            }
            pango_font_description_set_style(description,
                                             font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            pango_layout_set_font_description(layout, description);
            pango_font_description_free(description);

            PangoAttrList* attributes = pango_attr_list_new();
            if (font.underline) {
                pango_attr_list_insert(attributes,
                                       pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            }
            if (font.strikeOut) {
                pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
            }
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
            layoutFont = font;
            fontSet = true;
        }
        pango_layout_set_text(layout, text.c_str(), int(text.size()));
        return layout;
    }
};

PdfCanvas::PdfCanvas(double widthPoints, double heightPoints, int dpi, const std::string& title,
                     int originX, int originY)
    : document_(std::make_unique<Document>()) {
    Document& d = *document_;
    d.dpi = dpi > 0 ? dpi : 72;
    d.surface = cairo_pdf_surface_create_for_stream(
        AppendToString, &d.bytes, std::max(widthPoints, 1.0), std::max(heightPoints, 1.0));
    cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_CREATOR, "fotodesk");
    d.cr = cairo_create(d.surface);
    cairo_scale(d.cr, 72.0 / d.dpi, 72.0 / d.dpi);
    cairo_translate(d.cr, originX, originY);
    cairo_set_source_rgb(d.cr, 0, 0, 0);

    // Outlines as the font designs them: no hinting, no rounding to whole pixels, so measured
    // widths are those the PDF viewer and the printer draw.
    d.context = pango_cairo_create_context(d.cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(d.context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(d.context, FALSE);
    pango_context_set_language(d.context, pango_language_from_string("zh-cn"));
    d.layout = pango_layout_new(d.context);
}

PdfCanvas::~PdfCanvas() = default;

TextExtent PdfCanvas::measure(const std::string& text, const FontSpec& font) {
    if (text.empty()) {
        // Pango sizes an empty line without the page's scale; a blank has the font's line
        // height and nothing of it is printed.
        return {0, measure(" ", font).height};
    }
    PangoRectangle logical;
    pango_layout_get_extents(document_->layoutFor(text, font), nullptr, &logical);
    // Rounded up, so a text never ends past the width the layout reserved for it.
    const int width = (std::max(logical.x + logical.width, 0) + PANGO_SCALE - 1) / PANGO_SCALE;
    const int height = (std::max(logical.height, 0) + PANGO_SCALE - 1) / PANGO_SCALE;
    return {width, height};
}

void PdfCanvas::drawText(int x, int y, const std::string& text, const FontSpec& font) {
    Document& d = *document_;
    if (text.empty()) {
        return;
    }
    PangoLayout* layout = d.layoutFor(text, font);
    cairo_move_to(d.cr, x, y);
    pango_cairo_show_layout(d.cr, layout);
}

void PdfCanvas::drawDottedLine(int x1, int y1, int x2, int y2) {
    Document& d = *document_;
    // One dot of a receipt printer (about 1/200 inch), as on paper.
    const double dot = std::max(1, d.dpi / 200);
    const double dash[] = {dot, 2 * dot};
    cairo_save(d.cr);
    cairo_set_line_width(d.cr, dot);
    cairo_set_dash(d.cr, dash, 2, 0);
    cairo_move_to(d.cr, x1, y1);
    cairo_line_to(d.cr, x2, y2);
    cairo_stroke(d.cr);
    cairo_restore(d.cr);
}

void PdfCanvas::newPage() {
    cairo_show_page(document_->cr);
}

bool PdfCanvas::save(const std::filesystem::path& file) {
    Document& d = *document_;
    if (!d.finished) {
        cairo_show_page(d.cr);
        cairo_surface_finish(d.surface);
        d.finished = true;
    }
    if (cairo_status(d.cr) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS || d.bytes.empty()) {
        return false;
    }
    return WriteFileReplacing(file, d.bytes);
}

}  // namespace fotodesk
