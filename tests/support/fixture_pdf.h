#pragma once

// Writes small, well-formed PDF files for tests and benchmarks. It depends on zlib and
// the standard library only, so a fixture never relies on the PDF code under test.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumarek::fixture {

struct Page {
    std::string media_box = "0 0 595.28 841.89"; // contents of the array
    std::string crop_box;                        // empty: no /CropBox
    int rotate = 0;                              // 0 writes no /Rotate
    // Inherited values: the page sits under an intermediate /Pages node that holds them.
    // Consecutive pages with equal inherited values share one such node, so their
    // resources dictionary is shared too.
    bool rotate_on_parent = false;
    bool resources_on_parent = false;

    // Raw content stream. /F1 (Helvetica, WinAnsi) is always bound; /Im1 when image_width > 0.
    std::string content;
    // More resource names bound to base-14 fonts, e.g. {"helv", "Courier"}.
    std::vector<std::pair<std::string, std::string>> extra_fonts;

    // One RGB image XObject /Im1 (8 bits per component) with deterministic content:
    // a noisy scan of a typed page, drawn from image_seed.
    int image_width = 0;
    int image_height = 0;
    unsigned image_seed = 1;

    std::string link_uri;  // non-empty: a /Link annotation with a URI action
    int link_to_page = -1; // >= 0: a /Link annotation whose /Dest is that page (index from 0)
};

struct OutlineEntry {
    std::string title; // UTF-8
    int page = 0;      // index from 0
};

struct FormField {
    std::string name;  // UTF-8
    std::string value; // UTF-8, must be representable in WinAnsi (written into the appearance)
};

struct Document {
    std::vector<Page> pages;
    bool compress = true;     // Flate-encode every stream
    bool share_image = false; // one image object for all pages that have an image (first one's)
    std::vector<OutlineEntry> outline;
    // Outline entries after those of `outline` that open a web address (title, URI).
    std::vector<std::pair<std::string, std::string>> outline_links;
    std::optional<FormField> form_field; // a filled text field with appearance on the first page
    // As office suites write forms: /NeedAppearances true, and the field's appearance
    // shows nothing of its value.
    bool stale_form_appearance = false;
    // An object nothing refers to, numbered before all others but the catalog, as
    // editors leave them behind.
    bool unreferenced_object = false;
};

// The file's bytes. Throws std::invalid_argument for a page index out of range or a form
// field on a document without pages.
std::string pdf_bytes(const Document& doc);

// Writes pdf_bytes(doc) to path. Throws std::runtime_error when the file cannot be written.
void write_pdf(const std::string& path, const Document& doc);

// A PDF literal string "(...)" holding utf8 in WinAnsi (cp1252) with (, ) and \ escaped.
// Throws std::invalid_argument for characters outside WinAnsi or malformed UTF-8.
std::string winansi_literal(std::string_view utf8);

// Content that shows the lines in /F1 at the font size, the first baseline at (x, y),
// the following ones leading points lower. Lines are UTF-8 (WinAnsi characters only).
std::string text_content(const std::vector<std::string>& lines, double x, double y,
                         double font_size = 12, double leading = 14);

// Content that paints /Im1 into the rectangle with lower left corner (x, y).
std::string image_content(double x, double y, double width, double height);

} // namespace lumarek::fixture
