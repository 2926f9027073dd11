/*
 * Gathers the numbered files' pages in one open document and saves it at the end of the run. take
 * appends a file and notes its first page and bookmark, take_back cuts the document off at such a
 * page, and finish puts in the outline, and the index if there is one, before saving. A failed cut
 * is remembered and keeps the document from being saved.
 */
#include "engine/outputs/merged_file.h"

#include "engine/rules/numbering.h"
#include "engine/stamp/index_pages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lumarek {

OutlineEntry attachment_bookmark(const NumberingOptions& options, int idx, const QString& name,
                                 int first_page, std::vector<OutlineEntry> own) {
    std::string label = number_label(options, attachment_number(options, idx));
    std::replace(label.begin(), label.end(), '\n', ' ');
    return {label + " – " + file_description(name).toStdString(), first_page, false,
            std::move(own)};
}

void open_with_index(PdfDocument& merged, const AttachmentIndex& index,
                     const std::vector<int>& first_pages, std::vector<OutlineEntry>& bookmarks) {
    // Counted before the index goes in, so that the number covers attachments only.
    const int attachment_pages = count_pages(merged);
    const InsertedIndex inserted = insert_index_pages(merged, 0, index);
    // The bookmarks follow the pages at once, so that a link that fails later leaves
    // them pointing where they should.
    bookmarks = moved_outline(bookmarks, attachment_pages, inserted.pages);
    bookmarks.insert(bookmarks.begin(), OutlineEntry{index_title, 0, false, {}});
    for (std::size_t row = 0; row < first_pages.size(); ++row) {
        const IndexRowPlace& place = inserted.rows[row];
        // With 2 index pages, an attachment that began on page 5 is now linked at page 7.
        link_index_row(merged, place.page, place.box, inserted.pages + first_pages[row]);
    }
}

MergedFile::MergedFile(const NumberingOptions& options, QString out, QString name, int files)
    : options(options), out(std::move(out)), name(std::move(name)), taken(std::size_t(files)) {}

void MergedFile::take(const NumberedFile& file, PdfDocument& doc) {
    // Made with the first file, so that naming the part's file costs nothing.
    if (!merged.is_open())
        merged = new_pdf();
    Taken& entry = taken[std::size_t(file.idx)];
    entry.first_page = count_pages(merged);
    std::vector<OutlineEntry> own = moved_outline(read_outline(doc), file.pages, entry.first_page);
    OutlineEntry bookmark =
        attachment_bookmark(options, file.place, file.name, entry.first_page, std::move(own));
    // A failed append may leave some pages behind. Cutting back to the earlier count removes them,
    // and the entry gets no bookmark, so save leaves the file out of the outline.
    try {
        append_pages(merged, doc);
    } catch (const std::exception&) {
        truncate(entry.first_page);
        throw;
    }
    entry.bookmark = std::move(bookmark);
}

void MergedFile::take_back(int idx) noexcept {
    // The cut removes the pages of later files too, so their entries are reset with it. The file
    // must have been taken: an untouched entry holds page 0, which would empty the document.
    truncate(taken[std::size_t(idx)].first_page);
    for (std::size_t later = std::size_t(idx); later < taken.size(); ++later)
        taken[later] = Taken();
}

void MergedFile::truncate(int first) noexcept {
    if (!merged.is_open())
        return;
    try {
        truncate_pages(merged, first);
    } catch (const std::exception&) {
        spoiled = std::current_exception();
    } catch (...) {
        // save catches only std::exception, so anything else is stored as a PdfError that it can
        // report.
        spoiled = std::make_exception_ptr(PdfError(Problem::RemovePages));
    }
}

void MergedFile::finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) {
    if (!end.stopped)
        finished.merged_bytes = save(end, finished.index, errors);
    if (finished.merged_bytes > 0)
        finished.written << file_names();
    close_pdf(merged);
}

std::uint64_t MergedFile::save(const RunEnd& end, const std::optional<AttachmentIndex>& index,
                               RunErrors& errors) {
    try {
        if (spoiled)
            std::rethrow_exception(spoiled);
        if (!merged.is_open() || count_pages(merged) == 0)
            return 0;
        std::vector<OutlineEntry> bookmarks;
        // The outline follows the order of the numbered files. The bookmarks are moved out, so the
        // entries cannot serve a second save.
        for (const NumberedFile& file : end.numbered)
            if (std::optional<OutlineEntry>& bookmark = taken[std::size_t(file.idx)].bookmark)
                bookmarks.push_back(std::move(*bookmark));
        if (index)
            open_with_index(end, *index, bookmarks, errors);
        write_outline(merged, bookmarks);
        const QString path = QDir(out).filePath(name);
        save_pdf(merged, path.toStdString());
        return std::uint64_t(QFileInfo(path).size());
    } catch (const std::exception&) {
        errors.add(QStringLiteral("Zusammengeführte PDF"), "PDF-Zusammenführung",
                   std::current_exception());
        return 0;
    }
}

void MergedFile::open_with_index(const RunEnd& end, const AttachmentIndex& index,
                                 std::vector<OutlineEntry>& bookmarks, RunErrors& errors) {
    std::vector<int> first_pages;
    // One first page per numbered file, in the order index_of makes its rows, so row and page
    // match.
    for (const NumberedFile& file : end.numbered)
        first_pages.push_back(taken[std::size_t(file.idx)].first_page);
    // A failure here is reported without giving up the merged file: save still goes on to write
    // it.
    try {
        lumarek::open_with_index(merged, index, first_pages, bookmarks);
    } catch (const std::exception&) {
        errors.add(name, "Anlagenverzeichnis", std::current_exception());
    }
}

} // namespace lumarek
