#pragma once

#include "engine/pdf/mupdf_context.h"

namespace lumarek::mupdf {

// qpdf writes the objects a file no longer uses (those of the pages it left out) as `null`,
// also inside object streams. MuPDF 1.21 takes such an entry for one its stream lacks: the
// object fails to load, and so does every save that reaches it. Looks into the object stream
// that holds object `num` (when it is held in one and failed to load) and makes each of its
// entries that the stream gives as `null` a null object. Returns how many. Entries the
// stream lacks or holds as anything else stay as they are. Throws as MuPDF does: call
// inside fz_try.
int settle_null_entries(fz_context* ctx, pdf_document* doc, int num);

} // namespace lumarek::mupdf
