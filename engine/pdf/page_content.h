#pragma once

#include "engine/pdf/mupdf_context.h"

namespace lumarek::mupdf {

// Labels are fenced off from the page's existing content, so that whatever state that
// content leaves behind (an open `cm`, a colour, more `q` than `Q`) cannot reach them,
// and so that no unmatched `Q` ends the drawing early in viewers that stop there.
//
// The page's content becomes [opening fence, existing content…, label stream]: the
// opening fence is one `q` shared by all pages of the document, and the label stream
// first closes every state the content left open and the fence, then draws the labels.

// Each of these raises MuPDF's errors: call it inside `guarded`.

// Takes out each `Q` of the content that closes a state it never opened (rewriting the
// content once when there is one) and returns how many states the content leaves open.
int settle_page_content(fz_context* ctx, pdf_page* page);

// Wraps the content in the fence and appends a new label stream holding `deflated`, the
// labels' operators already compressed (short_deflate.h), so that no save compresses them
// again. `opening_fence` is the document's shared fence object (0: none yet; set when
// made); `label_stream` receives the new stream's object number.
void fence_page_content(fz_context* ctx, pdf_page* page, int* opening_fence, const char* deflated,
                        size_t size, int* label_stream);

// Puts `data`, uncompressed, in front of the page's content: drawing beneath it, or a
// clip and a matrix for all of it.
void prepend_page_content(fz_context* ctx, pdf_page* page, const char* data, size_t size);

// Replaces the content of the page's label stream with `deflated`, compressed likewise.
void rewrite_label_stream(fz_context* ctx, pdf_page* page, int label_stream, const char* deflated,
                          size_t size);

} // namespace lumarek::mupdf
