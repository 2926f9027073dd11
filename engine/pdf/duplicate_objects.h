#pragma once

#include "engine/pdf/mupdf_context.h"

namespace lumarek::mupdf {

struct DuplicateCounts {
    long long objects;     // objects reachable from the trailer
    long long comparisons; // pairs of objects compared in full
    long long merged;      // objects found equal to an earlier one
};

// Merges every object that equals an object with a lower number into that one, as
// MuPDF's garbage collection of level 4 does (streams count as equal when their data is),
// and points every reference at the object kept. Pages are never merged: a page tree
// that holds one page twice is not a valid file.
//
// MuPDF's own search compares every pair of objects, so its cost grows with the square
// of their count. Here objects are grouped by a hash of what they hold, and only objects
// of the same group are compared in full. Returns 0 when the document changed under the
// search (a repair while loading its objects) and nothing was merged. Throws as MuPDF
// does: call inside fz_try.
int merge_duplicate_objects(fz_context* ctx, pdf_document* doc, DuplicateCounts* counts);

} // namespace lumarek::mupdf
