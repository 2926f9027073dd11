#include "engine/pdf/page_content.h"

#include <string.h>

namespace lumarek::mupdf {

namespace {

// How deep the content's q/Q operators nest at its end, and where it closes states it
// never opened (offsets just past each such `Q`), so those can be taken out.
typedef struct {
    int depth;
    int unmatched;
    int64_t* unmatched_at;
    int unmatched_capacity;
} QBalance;

int is_white(int c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
}

// Inline image data is binary: skip it up to the "EI" that ends it.
void skip_inline_image(fz_context* ctx, fz_stream* stm) {
    int previous = fz_read_byte(ctx, stm); // the single white-space byte after ID
    int c = fz_read_byte(ctx, stm);
    while (c != EOF) {
        if (c == 'E' && is_white(previous)) {
            int next = fz_read_byte(ctx, stm);
            if (next == 'I') {
                int after = fz_peek_byte(ctx, stm);
                if (after == EOF || is_white(after) || after == '/' || after == '[' ||
                    after == '<' || after == '(')
                    return;
            }
            previous = next;
            c = next == EOF ? EOF : fz_read_byte(ctx, stm);
            continue;
        }
        previous = c;
        c = fz_read_byte(ctx, stm);
    }
}

void measure_balance(fz_context* ctx, fz_buffer* content, QBalance* balance) {
    fz_stream* stm = NULL;
    // The buffer is the struct's own small one; pdf_lex grows it on the heap for longer
    // tokens (a long string of text), so its size must be given as the small size.
    pdf_lexbuf lexbuf;
    pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
    fz_var(stm);
    fz_try(ctx) {
        stm = fz_open_buffer(ctx, content);
        // Viewers skip a stray token and draw on, as MuPDF does up to this many.
        int errors_left = 100;
        for (;;) {
            pdf_token token = pdf_lex(ctx, stm, &lexbuf);
            if (token == PDF_TOK_EOF)
                break;
            if (token == PDF_TOK_ERROR && --errors_left == 0)
                break;
            if (token != PDF_TOK_KEYWORD)
                continue;
            if (!strcmp(lexbuf.scratch, "ID")) {
                skip_inline_image(ctx, stm);
            } else if (!strcmp(lexbuf.scratch, "q")) {
                balance->depth++;
            } else if (!strcmp(lexbuf.scratch, "Q")) {
                if (balance->depth == 0) {
                    if (balance->unmatched == balance->unmatched_capacity) {
                        int capacity =
                            balance->unmatched_capacity ? balance->unmatched_capacity * 2 : 8;
                        balance->unmatched_at = (int64_t*)fz_realloc(
                            ctx, balance->unmatched_at, sizeof(int64_t) * (size_t)capacity);
                        balance->unmatched_capacity = capacity;
                    }
                    balance->unmatched_at[balance->unmatched++] = fz_tell(ctx, stm);
                } else {
                    balance->depth--;
                }
            }
        }
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, stm);
        pdf_lexbuf_fin(ctx, &lexbuf);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// The page's content streams as one buffer, joined by new lines as viewers join them.
fz_buffer* load_content(fz_context* ctx, pdf_obj* contents) {
    fz_buffer* all = fz_new_buffer(ctx, 4096);
    fz_buffer* part = NULL;
    fz_var(part);
    fz_try(ctx) {
        int n = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 1;
        for (int i = 0; i < n; ++i) {
            pdf_obj* stream =
                pdf_is_array(ctx, contents) ? pdf_array_get(ctx, contents, i) : contents;
            if (!pdf_is_stream(ctx, stream))
                continue;
            part = pdf_load_stream(ctx, stream);
            fz_append_buffer(ctx, all, part);
            fz_append_byte(ctx, all, '\n');
            fz_drop_buffer(ctx, part);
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
        for (int64_t at = end - 1; at >= 0 && at >= end - 2; --at) {
            if ((size_t)at < size && data[at] == 'Q') {
                data[at] = ' ';
                break;
            }
        }
    }
}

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

int settle(fz_context* ctx, pdf_page* page) {
    pdf_obj* contents = pdf_dict_get(ctx, page->obj, PDF_NAME(Contents));
    if (!contents)
        return 0;
    fz_buffer* content = NULL;
    pdf_obj* ref = NULL;
    QBalance balance = {0, 0, NULL, 0};
    fz_var(content);
    fz_var(ref);
    fz_var(balance);
    fz_try(ctx) {
        content = load_content(ctx, contents);
        measure_balance(ctx, content, &balance);
        if (balance.unmatched > 0) {
            blank_unmatched(ctx, content, &balance);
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
        if (pdf_is_array(ctx, contents)) {
            int n = pdf_array_len(ctx, contents);
            for (int i = 0; i < n; ++i)
                pdf_array_push(ctx, array, pdf_array_get(ctx, contents, i));
        } else if (contents) {
            pdf_array_push(ctx, array, contents);
        }
        ref = add_text_stream(ctx, doc, data, size);
        *label_stream = pdf_to_num(ctx, ref);
        item = ref;
        ref = NULL;
        pdf_array_push_drop(ctx, array, item);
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

void rewrite_label_stream(fz_context* ctx, pdf_page* page, int label_stream, const char* data,
                          size_t size) {
    fz_buffer* buffer = NULL;
    pdf_obj* ref = NULL;
    fz_var(buffer);
    fz_var(ref);
    fz_try(ctx) {
        buffer = fz_new_buffer_from_copied_data(ctx, (const unsigned char*)data, size);
        ref = pdf_new_indirect(ctx, page->doc, label_stream, 0);
        pdf_update_stream(ctx, page->doc, ref, buffer, 0);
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
