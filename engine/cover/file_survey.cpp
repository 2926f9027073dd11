#include "engine/cover/file_survey.h"

#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_document.h"
#include "engine/stamp/stamping.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace lumarek {

namespace {

// A second thread opens the file again and loads its fonts anew, which costs as much as
// checking a dozen text pages; only a long file, whose survey would hold up the run,
// gains. Shorter files are checked alongside the stamping of earlier ones instead.
constexpr int pages_for_second_thread = 200;
// Pages are taken a few at a time, so that both threads stay busy to the end.
constexpr int pages_per_claim = 4;

int steps_of(const NumberingOptions& options) {
    return shrinks_content(options) ? percent_steps : 1;
}

// The pages of one file, shared out among the threads that check them.
struct PageShare {
    const NumberingOptions& options;
    long long file_index;
    long long pages_before;
    int steps;
    int pages;
    const std::atomic_bool* cancel;
    std::atomic<int> next;
    std::vector<ScaleSet> covered; // one entry per page, written by the thread that took it
};

void check_pages(PdfDocument& doc, PageShare& share) {
    for (int first; (first = share.next.fetch_add(pages_per_claim)) < share.pages;) {
        if (share.cancel && share.cancel->load())
            return;
        const int end = std::min(first + pages_per_claim, share.pages);
        for (int offset = first; offset < end; ++offset) {
            try {
                PdfPage page = page_at(doc, offset);
                ScaleSet covered = 0;
                for (const LabelCover& label :
                     page_label_covers(page, share.options, share.file_index, offset,
                                       share.pages_before, share.steps))
                    covered |= label.covered_at;
                share.covered[std::size_t(offset)] = covered;
            } catch (const PdfError&) {
                // A page that cannot be drawn cannot be judged; stamping it shows whether
                // the file is damaged.
            }
        }
    }
}

FileSurvey summary(const std::vector<ScaleSet>& covered, int steps) {
    FileSurvey survey;
    survey.pages = int(covered.size());
    ScaleSet any_page = 0;
    for (std::size_t offset = 0; offset < covered.size(); ++offset) {
        if (covered[offset] & 1)
            survey.covered_pages.push_back(int(offset));
        any_page |= covered[offset];
    }
    if (survey.covered_pages.empty() || steps == 1)
        return survey;
    // One scale for all pages, so that the pages of an attachment stay alike.
    if (const std::optional<int> percent = largest_free_percent(any_page, steps))
        survey.content_scale = *percent / 100.0;
    else
        survey.beyond_shrinking = true;
    return survey;
}

} // namespace

bool same_labels(const NumberingOptions& a, const NumberingOptions& b) {
    return a.geometry() == b.geometry() && shrinks_content(a) == shrinks_content(b);
}

PagePoint content_anchor(PageSize page, const NumberingOptions& options) {
    bool top = false;
    bool bottom = false;
    const auto note = [&](Placement placement) {
        (placement.band == Band::Top ? top : bottom) = true;
    };
    note(options.position);
    if (options.page_numbering && !options.page_numbering->joined)
        note(options.page_numbering->placement);
    return shrink_anchor(page, top, bottom);
}

std::vector<LabelCover> page_label_covers(PdfPage& page, const NumberingOptions& options,
                                          long long file_index, long long page_offset,
                                          long long pages_before, int steps) {
    const PageLabels planned = page_labels(options, file_index, page_offset, pages_before);
    const LabelStyle style = label_style(options);
    const PageSize size = page_size(page);
    std::vector<PdfRect> extents;
    for (const PlannedLabel& label : planned.labels)
        extents.push_back(label_extent(size, label, style));
    return check_labels(page, extents, content_anchor(size, options), steps);
}

FileSurvey survey_document(PdfDocument& doc, const SourceRef& source,
                           const NumberingOptions& options, long long file_index,
                           long long pages_before, const std::atomic_bool* cancel) {
    const int pages = count_pages(doc);
    PageShare share{
        options, file_index, pages_before, steps_of(options),
        pages,   cancel,     {0},          std::vector<ScaleSet>(std::size_t(pages), 0)};
    {
        // Joined before `share` ends, also when this thread fails.
        std::jthread second;
        if (pages >= pages_for_second_thread)
            second = std::jthread([&share, source] {
                // Its copy of the file never meets another thread's documents.
                const mupdf::OwnContext own_context;
                try {
                    OpenedSource copy = open_source(source, SourceUse::Read);
                    check_pages(copy.doc, share);
                } catch (...) {
                    // This thread's pages are left to the first one.
                }
            });
        check_pages(doc, share);
    }
    return summary(share.covered, share.steps);
}

FileSurvey survey_file(const SourceRef& source, const NumberingOptions& options,
                       long long file_index, long long pages_before) {
    OpenedSource opened = open_source(source, SourceUse::Read);
    return survey_document(opened.doc, source, options, file_index, pages_before);
}

} // namespace lumarek
