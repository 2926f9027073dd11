#pragma once

#include "engine/mupdf_context.h"

namespace lumarek::mupdf {

// Fences the page's existing content off, so that whatever state it leaves behind
// (an open `cm`, a colour, more `q` than `Q`) cannot reach what is drawn after it, and
// so that no unmatched `Q` ends the content early in viewers that stop there.
void isolate_page_content(fz_context* ctx, pdf_page* page, Failure& failure);

// Appends one content stream to the end of the page's content.
void append_page_content(fz_context* ctx, pdf_page* page, const char* data, size_t size,
                         Failure& failure);

} // namespace lumarek::mupdf
