#pragma once

#include "engine/outputs/output_part.h"
#include "engine/pdf/outline.h"
#include "engine/pdf/pdf_document.h"
#include "engine/rules/output_names.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace lumarek {

// The bookmark of one attachment: its label as stamped, on one line, and the file's name;
// the file's own bookmarks beneath it.
OutlineEntry attachment_bookmark(const NumberingOptions& options, int idx, const QString& name,
                                 int first_page, std::vector<OutlineEntry> own);

// Puts the index in front of the attachments of `merged`, row r linked to the page
// `first_pages[r]` of the attachments, and moves their `bookmarks` behind it; rows beyond
// `first_pages` get no link.
void open_with_index(PdfDocument& merged, const AttachmentIndex& index,
                     const std::vector<int>& first_pages, std::vector<OutlineEntry>& bookmarks);

// Alle_Anhänge_nummeriert.pdf: the pages of every numbered file in list order, a bookmark
// for each attachment above its own, and the index in front when it was written.
class MergedFile : public OutputPart {
  public:
    MergedFile(const NumberingOptions& options, QString out, QString name, int files);

    OutputStage stage() const override { return OutputStage::Merged; }
    QStringList file_names() const override { return {name}; }
    bool lists_every_file() const override { return true; }
    void take(const NumberedFile& file, PdfDocument& doc) override;
    bool takes_in_order() const override { return true; }
    void take_back(int idx) noexcept override;
    void finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) override;

  private:
    // What the merged document took of one file.
    struct Taken {
        int first_page = 0;
        std::optional<OutlineEntry> bookmark;
    };

    // Once pages cannot be taken back out, the merged document must not be written.
    void truncate(int first) noexcept;
    // The size of the file written; 0 when none was.
    std::uint64_t save(const RunEnd& end, const std::optional<AttachmentIndex>& index,
                       RunErrors& errors);
    void open_with_index(const RunEnd& end, const AttachmentIndex& index,
                         std::vector<OutlineEntry>& bookmarks, RunErrors& errors);

    const NumberingOptions& options;
    const QString out;
    const QString name;
    PdfDocument merged;
    std::vector<Taken> taken; // by the files' places in the list
    // Why pages of a failed file could not be taken back out; the document then must not
    // be written.
    std::exception_ptr spoiled;
};

} // namespace lumarek
