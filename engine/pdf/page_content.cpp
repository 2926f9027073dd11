/*
 * Edits a page's Contents entry so that labels can be drawn after the existing content without
 * inheriting its graphics state. Settling comes first: it blanks stray `Q` operators and returns
 * the number of states left open, which the caller needs to build the label stream that fencing
 * appends. With 2 states open, that stream has to begin with three `Q`, the third for the fence.
 * Fencing hands back the label stream's object number, through which the labels can be replaced
 * later without touching Contents. New arrays and streams are built completely before the page is
 * pointed at them.
 */
#include "engine/pdf/page_content.h"

#include "engine/pdf/q_balance.h"

#include <string.h>

namespace lumarek::mupdf {

namespace {

// The page's content streams as one buffer, joined by new lines as viewers join them.
fz_buffer* load_content(fz_context* ctx, pdf_obj* contents) {
    // The caller owns the returned buffer and drops it.
    fz_buffer* all = fz_new_buffer(ctx, 4096);
    fz_buffer* part = NULL;
    fz_var(part);
    fz_try(ctx) {
        int n = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 1;
        for (int i = 0; i < n; ++i) {
            pdf_obj* stream =
                pdf_is_array(ctx, contents) ? pdf_array_get(ctx, contents, i) : contents;
            // Entries that are no streams, such as null or a missing object, are skipped instead
            // of failing the page.
            if (!pdf_is_stream(ctx, stream))
                continue;
            part = pdf_load_stream(ctx, stream);
            fz_append_buffer(ctx, all, part);
            // Without the separator, a stream ending in `Q` and one starting with `q` would read
            // as the single unknown operator `Qq`.
            fz_append_byte(ctx, all, '\n');
            fz_drop_buffer(ctx, part);
            // Cleared so that the cleanup does not drop the same part again.
            part = NULL;
        }
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, part);
    }
    fz_catch(ctx) {
        fz_drop_buffer(ctx, all);
        fz_rethrow(ctx);
    }
    return all;
}

// Blanks out each recorded `Q` that closes a state the content never opened. Such an
// operator is ignored by most viewers and ends the drawing in others.
void blank_unmatched(fz_context* ctx, fz_buffer* content, const QBalance* balance) {
    unsigned char* data = NULL;
    size_t size = fz_buffer_storage(ctx, content, &data);
    for (int i = 0; i < balance->unmatched; ++i) {
        int64_t end = balance->unmatched_at[i];
        // The recorded offset lies behind the operator, so the two bytes before it are tried,
        // nearest first: for 10, bytes 9 and 8. Writing a space keeps the length, so the remaining
        // offsets still hold.
        for (int64_t at = end - 1; at >= 0 && at >= end - 2; --at) {
            if ((size_t)at < size && data[at] == 'Q') {
                data[at] = ' ';
                break;
            }
        }
    }
}

// Stores the text as it is, with no filter. The caller owns the returned reference.
pdf_obj* add_text_stream(fz_context* ctx, pdf_document* doc, const char* text, size_t size) {
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)text, size);
    pdf_obj* ref = NULL;
    fz_try(ctx) {
        ref = pdf_add_stream(ctx, doc, buffer, NULL, 0);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return ref;
}

// The last argument of pdf_add_stream tells MuPDF that the data is already encoded, so the Filter
// entry must be set here for readers to decode it.
pdf_obj* add_deflated_stream(fz_context* ctx, pdf_document* doc, const char* data, size_t size) {
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)data, size);
    pdf_obj* dict = NULL;
    pdf_obj* ref = NULL;
    fz_var(dict);
    fz_try(ctx) {
        dict = pdf_new_dict(ctx, doc, 2);
        pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        ref = pdf_add_stream(ctx, doc, buffer, dict, 1);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, dict);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return ref;
}

// Returns 0 for a page without Contents.
int settle(fz_context* ctx, pdf_page* page) {
    pdf_obj* contents = pdf_dict_get(ctx, page->obj, PDF_NAME(Contents));
    if (!contents)
        return 0;
    fz_buffer* content = NULL;
    pdf_obj* ref = NULL;
    QBalance balance = {0, 0, NULL, 0};
    fz_var(content);
    fz_var(ref);
    // The list of offsets is allocated while measuring; fz_var keeps its pointer known to the
    // cleanup if a later step raises.
    fz_var(balance);
    fz_try(ctx) {
        content = load_content(ctx, contents);
        measure_q_balance(ctx, content, &balance);
        if (balance.unmatched > 0) {
            blank_unmatched(ctx, content, &balance);
            // A new stream is made instead of changing the old ones, which other pages may share.
            // Balanced content keeps its streams as they are.
            ref = pdf_add_stream(ctx, page->doc, content, NULL, 0);
            pdf_dict_put(ctx, page->obj, PDF_NAME(Contents), ref);
        }
    }
    fz_always(ctx) {
        fz_free(ctx, balance.unmatched_at);
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, ref);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return balance.depth;
}

// Appends a page's content, one stream or an array of them, to `array`.
void push_streams(fz_context* ctx, pdf_obj* array, pdf_obj* contents) {
    // An array is copied item by item, since Contents may not hold an array within an array.
    if (pdf_is_array(ctx, contents)) {
        const int n = pdf_array_len(ctx, contents);
        for (int i = 0; i < n; ++i)
            pdf_array_push(ctx, array, pdf_array_get(ctx, contents, i));
    } else if (contents) {
        pdf_array_push(ctx, array, contents);
    }
}

void fence(fz_context* ctx, pdf_page* page, int* opening_fence, const char* data, size_t size,
           int* label_stream) {
    pdf_document* doc = page->doc;
    pdf_obj* contents = pdf_dict_get(ctx, page->obj, PDF_NAME(Contents));
    pdf_obj* array = NULL;
    pdf_obj* ref = NULL;
    fz_var(array);
    fz_var(ref);
    fz_try(ctx) {
        array = pdf_new_array(ctx, doc, 3);
        // The first page creates the `q` stream and stores its number; later pages refer to that
        // same object. The caller must keep the number per document, starting from 0.
        if (*opening_fence > 0) {
            ref = pdf_new_indirect(ctx, doc, *opening_fence, 0);
        } else {
            ref = add_text_stream(ctx, doc, "q\n", 2);
            *opening_fence = pdf_to_num(ctx, ref);
        }
        // push_drop drops the item even when it fails: hand it over first.
        pdf_obj* item = ref;
        ref = NULL;
        pdf_array_push_drop(ctx, array, item);
        push_streams(ctx, array, contents);
        ref = add_deflated_stream(ctx, doc, data, size);
        *label_stream = pdf_to_num(ctx, ref);
        item = ref;
        ref = NULL;
        pdf_array_push_drop(ctx, array, item);
        // Set as the last step, so an error before it leaves the page with its former content.
        pdf_dict_put(ctx, page->obj, PDF_NAME(Contents), array);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, ref);
        pdf_drop_obj(ctx, array);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

} // namespace

int settle_page_content(fz_context* ctx, pdf_page* page) {
    return settle(ctx, page);
}

void fence_page_content(fz_context* ctx, pdf_page* page, int* opening_fence, const char* data,
                        size_t size, int* label_stream) {
    fence(ctx, page, opening_fence, data, size, label_stream);
}

// Call it before settling if the data leaves states open, so that they are counted. Put in after
// fencing, the data would lie ahead of the fence's `q`, and a matrix or clip in it would apply to
// the labels too.
void prepend_page_content(fz_context* ctx, pdf_page* page, const char* data, size_t size) {
    pdf_obj* stream = add_text_stream(ctx, page->doc, data, size);
    pdf_obj* contents = NULL;
    fz_var(contents);
    fz_try(ctx) {
        contents = pdf_new_array(ctx, page->doc, 2);
        pdf_array_push(ctx, contents, stream);
        push_streams(ctx, contents, pdf_dict_get(ctx, page->obj, PDF_NAME(Contents)));
        pdf_dict_put(ctx, page->obj, PDF_NAME(Contents), contents);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, contents);
        pdf_drop_obj(ctx, stream);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// The number must be the one fence_page_content gave for this page. The stream keeps its
// dictionary and with it the FlateDecode filter set then, so the new data must be deflated as
// well.
void rewrite_label_stream(fz_context* ctx, pdf_page* page, int label_stream, const char* data,
                          size_t size) {
    fz_buffer* buffer = NULL;
    pdf_obj* ref = NULL;
    fz_var(buffer);
    fz_var(ref);
    fz_try(ctx) {
        buffer = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)data, size);
        ref = pdf_new_indirect(ctx, page->doc, label_stream, 0);
        pdf_update_stream(ctx, page->doc, ref, buffer, 1);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
        pdf_drop_obj(ctx, ref);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

} // namespace lumarek::mupdf
