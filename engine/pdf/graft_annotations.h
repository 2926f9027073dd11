#pragma once

#include "engine/pdf/mupdf_context.h"

namespace lumarek::mupdf {

// Gives the text and choice fields of the source pages [first, end) an appearance drawn
// from their value where the form asks readers to do so (/NeedAppearances true) or where
// a field has none. It adds objects to the source: call it before a graft map is made.
// Throws MuPDF exceptions: call inside fz_try.
void refresh_field_appearances(fz_context* ctx, pdf_document* source, int first, int end);

// Grafting copies a page's content but not its annotations, so links, notes and filled
// form fields would vanish from a merged file. This copies the annotations of the source
// pages [first, end), grafted to the target pages starting at `target_first`, with the
// same graft map. Everything that ties an annotation to its old document is left out
// (its page, field parent, popup, reply and structure links, additional actions); a
// link to another page of the same range points at that page's copy, other
// destinations are dropped. A form field is drawn into the page as it appears.
// Throws MuPDF exceptions: call inside fz_try.
void graft_annotations(fz_context* ctx, pdf_graft_map* map, pdf_document* source, int first,
                       int end, pdf_document* target, int target_first);

} // namespace lumarek::mupdf
