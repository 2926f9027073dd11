#pragma once

#include "engine/pdf/mupdf_context.h"

namespace lumarek::mupdf {

// Nested forms end somewhere; a loop in a damaged file must not go on.
inline constexpr int deepest_nesting = 8;

// Calls `visit(xobject, subtype)` for every XObject the resources name and, depth first,
// for those of the forms among them. Raises MuPDF's errors: call it inside `guarded`.
template <typename Visit>
void visit_xobjects(fz_context* ctx, pdf_obj* resources, const Visit& visit, int depth = 0) {
    if (depth > deepest_nesting)
        return;
    pdf_obj* xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
    for (int i = 0; i < pdf_dict_len(ctx, xobjects); ++i) {
        pdf_obj* xobject = pdf_dict_get_val(ctx, xobjects, i);
        pdf_obj* subtype = pdf_dict_get(ctx, xobject, PDF_NAME(Subtype));
        visit(xobject, subtype);
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Form)))
            visit_xobjects(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Resources)), visit, depth + 1);
    }
}

} // namespace lumarek::mupdf
