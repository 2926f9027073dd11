#pragma once

#include "engine/pdf/mupdf_context.h"

#include <stdint.h>

namespace lumarek::mupdf {

// How deep a content stream's q/Q operators nest at its end, and where it closes states
// it never opened (offsets just past each such `Q`), so those can be taken out.
typedef struct {
    int depth;
    int unmatched;
    int64_t* unmatched_at; // fz_malloc'd; the caller frees it
    int unmatched_capacity;
} QBalance;

// Finds the balance of `content` as MuPDF's lexer tokenises it. Raises MuPDF's errors:
// call it inside `guarded`.
void measure_q_balance(fz_context* ctx, fz_buffer* content, QBalance* balance);

} // namespace lumarek::mupdf
