#pragma once

#include "engine/base/page_geometry.h"
#include "engine/base/pdf_error.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumarek {

// What the save's search for objects equal to others did. Only objects that look alike
// are compared in full, so the work grows with the document rather than its square.
struct DuplicateSearch {
    long long objects = 0;     // objects reachable from the trailer
    long long comparisons = 0; // pairs of objects compared in full
    long long merged = 0;      // objects left out as equal to an earlier one
};

// What a document's pages share while they are stamped.
struct DocumentState {
    int opening_fence = 0; // object number of the fence all labels share; 0 until the first
    // Saving renumbers and merges the document's objects in memory. A saved document is
    // finished: it is neither stamped, nor grafted from, nor saved again.
    bool saved = false;
    DuplicateSearch duplicate_search; // of the save
    // Pages hang below intermediate nodes while the document is worked on, for quick
    // look-ups; the tree is made flat again when it is saved.
    bool pages_in_nodes = false;
    // Non-empty for a document opened by open_pdf_for_update: the working copy its save
    // appends to.
    std::string updated_file;
};

class PdfDocument {
  public:
    PdfDocument();
    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;
    ~PdfDocument();

    bool is_open() const { return doc_ != nullptr; }
    const std::shared_ptr<DocumentState>& state() const { return state_; }

  private:
    // MuPDF's document, opaque outside the engine's own sources.
    struct Drop {
        void operator()(void* doc) const;
    };
    explicit PdfDocument(void* doc);
    std::unique_ptr<void, Drop> doc_;
    std::shared_ptr<DocumentState> state_;

    friend PdfDocument open_pdf(const std::string&, const std::string&);
    friend PdfDocument open_pdf_to_read(const std::string&, const std::string&);
    friend PdfDocument new_pdf();
    friend void* document_handle(const PdfDocument&);
};

// Valid while its document is open.
class PdfPage {
  public:
    PdfPage(PdfPage&&) noexcept;
    PdfPage& operator=(PdfPage&&) noexcept;
    ~PdfPage();

    // The labels written on this page so far: they all go into one content stream.
    struct Labels {
        int stream = 0; // object number; 0 while the page has no label
        std::string content;
    };
    Labels labels;
    DocumentState& document_state() const { return *state_; }

  private:
    struct Drop {
        void operator()(void* page) const;
    };
    PdfPage(void* page, std::shared_ptr<DocumentState> state);
    std::unique_ptr<void, Drop> page_;
    std::shared_ptr<DocumentState> state_;

    friend PdfPage page_at(PdfDocument&, int);
    friend void* page_handle(const PdfPage&);
};

// Throws for a document that was saved: it can no longer be changed.
void refuse_if_saved(const DocumentState& state);

// Paths are UTF-8. A file with a password to open needs `password`; a wrong one fails as
// NeedsPassword, saying so. The password is used for this document only.
PdfDocument open_pdf(const std::string& path, const std::string& password = {});
// Opens a file only to look at its pages, without what open_pdf does before a file is
// changed (reading every object, finding damage). Fails for a file that does not open, or
// needs a password other than `password`.
PdfDocument open_pdf_to_read(const std::string& path, const std::string& password = {});
PdfDocument new_pdf();
// Copies the file at `path` beside `target` and opens that working copy so that its save
// appends the changes to the original bytes as a new revision: a signature over the
// original stays verifiable. Fails like open_pdf, and when the file cannot be updated
// that way (a repaired file); the working copy is then removed. Whoever drops the
// document unsaved removes the working copy (its state names it).
PdfDocument open_pdf_for_update(const std::string& path, const std::string& target);
int count_pages(const PdfDocument& doc);
PdfPage page_at(PdfDocument& doc, int index);
PageSize page_size(const PdfPage& page);
void append_pages(PdfDocument& target, PdfDocument& source, std::optional<int> page = {});
// Removes the pages from `first` to the end; used to take back pages appended for a
// file that failed afterwards.
void truncate_pages(PdfDocument& doc, int first);
// Replaces the target only once the whole file is written: a failed save leaves an
// earlier file of that name as it was and no partial file behind. A document is saved
// once; afterwards it can only be closed. A document opened for update is saved as an
// update of its working copy, without renumbering or merging objects, and the working
// copy becomes the target.
void save_pdf(PdfDocument& doc, const std::string& path);
// Writes the document nowhere, the way save_pdf writes a copy, and fails (as Damaged) where
// that save would fail on the document's own objects (one that cannot be read, say).
// The document counts as saved afterwards.
void check_copy_writable(PdfDocument& doc);
void close_pdf(PdfDocument& doc);
FontMetrics helvetica_metrics();
// The first character of `text` (UTF-8) that the label font lacks; none when it has all.
// Line breaks are no characters of the font.
std::optional<char32_t> first_missing_character(const std::string& text);
// Writes `text` (UTF-8, lines split at '\n') into `box` in Helvetica, black, over a white
// `background` (page space) when one is given. Returns the height left below the last
// line, negative when the text does not fit.
double write_text_box(PdfPage& page, const PdfRect& box, const std::string& text, double font_size,
                      TextAlign align, const std::optional<PdfRect>& background = std::nullopt);
// Where write_text_box draws the glyphs of `text` in `box`: the union of their outlines.
PdfRect text_extent(const PdfRect& box, const std::string& text, double font_size, TextAlign align);
// The page at zoom 2 as an RGB PNG without alpha.
std::vector<unsigned char> render_png(PdfPage& page);

} // namespace lumarek
