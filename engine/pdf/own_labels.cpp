#include "engine/pdf/own_labels.h"

#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_document.h"
#include "engine/pdf/pdf_handles.h"

#include <string.h>

namespace lumarek {

using mupdf::guarded;

namespace {

// Labels are written into a small stream of their own; a larger one is page content.
constexpr int64_t label_stream_limit = 16384;

bool is_space(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
}

// Where "/LumarekLabel BMC" begins at or after `from`, or `size`.
size_t find_opening(const unsigned char* data, size_t size, size_t from) {
    const size_t tag = strlen(own_label_tag);
    for (size_t at = from; at + tag + 5 <= size; ++at) {
        if (data[at] != '/' || memcmp(data + at + 1, own_label_tag, tag) != 0)
            continue;
        size_t next = at + 1 + tag;
        if (next >= size || !is_space(data[next]))
            continue;
        while (next < size && is_space(data[next]))
            ++next;
        if (next + 3 <= size && memcmp(data + next, "BMC", 3) == 0)
            return at;
    }
    return size;
}

// Where the "EMC" that closes the sequence ends, or 0 when none does. Labels hold no
// sequence of their own, and their glyphs are hex strings, which cannot read "EMC".
size_t find_closing_end(const unsigned char* data, size_t size, size_t from) {
    for (size_t at = from; at + 3 <= size; ++at)
        if (memcmp(data + at, "EMC", 3) == 0 && (at + 3 == size || is_space(data[at + 3])))
            return at + 3;
    return 0;
}

// Cuts the marked sequences out of the data in place; returns the size left.
size_t cut_marked(unsigned char* data, size_t size) {
    size_t at = find_opening(data, size, 0);
    while (at < size) {
        const size_t end = find_closing_end(data, size, at);
        if (end == 0)
            break;
        memmove(data + at, data + end, size - end);
        size -= end - at;
        at = find_opening(data, size, at);
    }
    return size;
}

// Raises MuPDF's errors. With `cut` unset only looks; returns whether the page has one.
// Labels go into the last of the page's content streams, so only that one is read: the
// page's own content is not decompressed for this.
int own_labels_on_page(fz_context* ctx, pdf_document* doc, int page_index, int cut) {
    pdf_obj* page = pdf_lookup_page_obj(ctx, doc, page_index);
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (!pdf_is_array(ctx, contents) || pdf_array_len(ctx, contents) < 2)
        return 0;
    pdf_obj* stream = pdf_array_get(ctx, contents, pdf_array_len(ctx, contents) - 1);
    if (!pdf_is_stream(ctx, stream) ||
        pdf_to_int64(ctx, pdf_dict_get(ctx, stream, PDF_NAME(Length))) > label_stream_limit)
        return 0;
    int found = 0;
    fz_buffer* buffer = pdf_load_stream(ctx, stream);
    fz_var(found);
    fz_try(ctx) {
        unsigned char* data = NULL;
        const size_t size = fz_buffer_storage(ctx, buffer, &data);
        const size_t left = cut_marked(data, size);
        found = left != size;
        if (found && cut) {
            fz_resize_buffer(ctx, buffer, left);
            pdf_update_stream(ctx, doc, stream, buffer, 0);
        }
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return found;
}

int own_labels(PdfDocument& doc, bool cut) {
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    const int pages = count_pages(doc);
    const int cutting = cut ? 1 : 0;
    int changed = 0;
    for (int index = 0; index < pages; ++index) {
        const mupdf::Task task(Problem::ReadPage, ErrorFacts::on_page(index + 1));
        if (guarded(ctx, task, [&] { return own_labels_on_page(ctx, d, index, cutting); })) {
            ++changed;
            if (!cut)
                break;
        }
    }
    return changed;
}

} // namespace

bool has_own_labels(PdfDocument& doc) {
    return own_labels(doc, false) > 0;
}

int remove_own_labels(PdfDocument& doc) {
    refuse_if_saved(*doc.state());
    return own_labels(doc, true);
}

} // namespace lumarek
