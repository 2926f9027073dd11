#include "engine/pdf/graft_annotations.h"

namespace lumarek::mupdf {

namespace {

struct PageRange {
    pdf_document* source;
    int first;
    int end;
    pdf_document* target;
    int target_first;
};

// A named destination (a name or a string) stands for what the catalog's /Dests or its
// /Names /Dests tree holds under that name: an array, or a dictionary with the array as
// /D. The copy has neither, so the name is resolved in the source.
pdf_obj* explicit_destination(fz_context* ctx, pdf_document* source, pdf_obj* dest) {
    // A name that leads to a name again ends somewhere; a loop must not go on forever.
    for (int step = 0; step < 8; ++step) {
        if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest))
            dest = pdf_lookup_dest(ctx, source, dest);
        else if (pdf_is_dict(ctx, dest))
            dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
        else
            return dest;
    }
    return nullptr;
}

// The destination array pointing at the target copy of the page, or nullptr when the
// destination is no array or lies outside the copied pages.
pdf_obj* graft_array_destination(fz_context* ctx, pdf_graft_map* map, const PageRange& range,
                                 pdf_obj* dest) {
    if (!pdf_is_array(ctx, dest) || pdf_array_len(ctx, dest) == 0)
        return nullptr;
    pdf_obj* page = pdf_array_get(ctx, dest, 0);
    if (!pdf_is_dict(ctx, page))
        return nullptr;
    const int number = pdf_lookup_page_number(ctx, range.source, page);
    if (number < range.first || number >= range.end)
        return nullptr;
    pdf_obj* out = pdf_new_array(ctx, range.target, pdf_array_len(ctx, dest));
    fz_try(ctx) {
        pdf_array_push(
            ctx, out,
            pdf_lookup_page_obj(ctx, range.target, range.target_first + number - range.first));
        for (int i = 1; i < pdf_array_len(ctx, dest); ++i)
            pdf_array_push_drop(ctx, out,
                                pdf_graft_mapped_object(ctx, map, pdf_array_get(ctx, dest, i)));
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, out);
        fz_rethrow(ctx);
    }
    return out;
}

// The same for any destination; nullptr also when its name resolves to nothing.
pdf_obj* graft_destination(fz_context* ctx, pdf_graft_map* map, const PageRange& range,
                           pdf_obj* dest) {
    return graft_array_destination(ctx, map, range, explicit_destination(ctx, range.source, dest));
}

// Keeps web links as they are and internal links that stay inside the copied pages;
// any other action is dropped.
void graft_links(fz_context* ctx, pdf_graft_map* map, const PageRange& range, pdf_obj* original,
                 pdf_obj* copy) {
    pdf_obj* dest = graft_destination(ctx, map, range, pdf_dict_get(ctx, original, PDF_NAME(Dest)));
    if (dest)
        pdf_dict_put_drop(ctx, copy, PDF_NAME(Dest), dest);

    pdf_obj* action = pdf_dict_get(ctx, original, PDF_NAME(A));
    pdf_obj* kind = pdf_dict_get(ctx, action, PDF_NAME(S));
    if (pdf_name_eq(ctx, kind, PDF_NAME(URI))) {
        pdf_obj* uri = pdf_new_dict(ctx, range.target, 2);
        pdf_dict_put_drop(ctx, copy, PDF_NAME(A), uri);
        pdf_dict_put(ctx, uri, PDF_NAME(S), PDF_NAME(URI));
        pdf_dict_put_drop(
            ctx, uri, PDF_NAME(URI),
            pdf_graft_mapped_object(ctx, map, pdf_dict_get(ctx, action, PDF_NAME(URI))));
    } else if (pdf_name_eq(ctx, kind, PDF_NAME(GoTo))) {
        pdf_obj* goto_dest =
            graft_destination(ctx, map, range, pdf_dict_get(ctx, action, PDF_NAME(D)));
        if (goto_dest)
            pdf_dict_put_drop(ctx, copy, PDF_NAME(Dest), goto_dest);
    }
}

// A resource name in `dict` that is not taken yet.
void free_name(fz_context* ctx, pdf_obj* dict, const char* stem, char (&name)[32]) {
    for (int i = 0;; ++i) {
        fz_snprintf(name, sizeof name, "%s%d", stem, i);
        if (!pdf_dict_gets(ctx, dict, name))
            return;
    }
}

// Draws a form field's appearance into the page content, where viewers draw it too.
void flatten_field(fz_context* ctx, pdf_graft_map* map, const PageRange& range, pdf_obj* widget,
                   pdf_obj* target_page) {
    const int hidden = 2, no_view = 32;
    if (pdf_dict_get_int(ctx, widget, PDF_NAME(F)) & (hidden | no_view))
        return;
    pdf_obj* appearance = pdf_dict_getp(ctx, widget, "AP/N");
    if (!pdf_is_stream(ctx, appearance))
        appearance = pdf_dict_get(ctx, appearance, pdf_dict_get(ctx, widget, PDF_NAME(AS)));
    if (!pdf_is_stream(ctx, appearance))
        return;
    const fz_rect rect = pdf_dict_get_rect(ctx, widget, PDF_NAME(Rect));
    const fz_rect drawn = fz_transform_rect(pdf_dict_get_rect(ctx, appearance, PDF_NAME(BBox)),
                                            pdf_dict_get_matrix(ctx, appearance, PDF_NAME(Matrix)));
    if (fz_is_empty_rect(rect) || fz_is_empty_rect(drawn))
        return;
    // Maps the appearance's box onto the field's rectangle; Do applies the form's own matrix.
    const float sx = (rect.x1 - rect.x0) / (drawn.x1 - drawn.x0);
    const float sy = (rect.y1 - rect.y0) / (drawn.y1 - drawn.y0);
    const fz_matrix place =
        fz_make_matrix(sx, 0, 0, sy, rect.x0 - drawn.x0 * sx, rect.y0 - drawn.y0 * sy);

    pdf_obj* form = pdf_graft_mapped_object(ctx, map, appearance);
    fz_buffer* content = nullptr;
    pdf_obj* stream = nullptr;
    fz_var(content);
    fz_var(stream);
    fz_try(ctx) {
        pdf_dict_put(ctx, form, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, form, PDF_NAME(Subtype), PDF_NAME(Form));
        pdf_obj* resources = pdf_dict_get(ctx, target_page, PDF_NAME(Resources));
        if (!pdf_is_dict(ctx, resources))
            resources = pdf_dict_put_dict(ctx, target_page, PDF_NAME(Resources), 1);
        pdf_obj* xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
        if (!pdf_is_dict(ctx, xobjects))
            xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        char name[32];
        free_name(ctx, xobjects, "Feld", name);
        pdf_dict_puts(ctx, xobjects, name, form);

        content = fz_new_buffer(ctx, 96);
        fz_append_printf(ctx, content, "q %g %g %g %g %g %g cm /%s Do Q\n", place.a, place.b,
                         place.c, place.d, place.e, place.f, name);
        stream = pdf_add_stream(ctx, range.target, content, nullptr, 0);
        pdf_obj* contents = pdf_dict_get(ctx, target_page, PDF_NAME(Contents));
        if (!pdf_is_array(ctx, contents)) {
            pdf_obj* array = pdf_new_array(ctx, range.target, 2);
            if (contents)
                pdf_array_push(ctx, array, contents);
            pdf_dict_put_drop(ctx, target_page, PDF_NAME(Contents), array);
            contents = array;
        }
        pdf_array_push(ctx, contents, stream);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, form);
        pdf_drop_obj(ctx, stream);
        fz_drop_buffer(ctx, content);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

bool is_text_or_choice_field(fz_context* ctx, pdf_obj* widget) {
    pdf_obj* type = pdf_dict_get_inheritable(ctx, widget, PDF_NAME(FT));
    return pdf_name_eq(ctx, type, PDF_NAME(Tx)) || pdf_name_eq(ctx, type, PDF_NAME(Ch));
}

// A form that asks readers to draw its fields from their values (/NeedAppearances true,
// as office suites write them) may carry appearances that show nothing or an old value,
// and a field may have no appearance at all. Such fields get an appearance drawn from
// their value before it becomes part of the page.
void refresh_page_fields(fz_context* ctx, pdf_document* source, int page_index) {
    pdf_obj* annots =
        pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, source, page_index), PDF_NAME(Annots));
    const bool form_asks = pdf_to_bool(
        ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, source), "Root/AcroForm/NeedAppearances"));
    bool any = false;
    for (int k = 0; k < pdf_array_len(ctx, annots) && !any; ++k) {
        pdf_obj* annot = pdf_array_get(ctx, annots, k);
        any = pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Widget)) &&
              is_text_or_choice_field(ctx, annot) &&
              (form_asks || !pdf_is_stream(ctx, pdf_dict_getp(ctx, annot, "AP/N")));
    }
    if (!any)
        return;
    pdf_page* page = pdf_load_page(ctx, source, page_index);
    fz_try(ctx) {
        for (pdf_annot* widget = pdf_first_widget(ctx, page); widget;
             widget = pdf_next_widget(ctx, widget)) {
            pdf_obj* obj = pdf_annot_obj(ctx, widget);
            if (!is_text_or_choice_field(ctx, obj))
                continue;
            if (!form_asks && pdf_is_stream(ctx, pdf_dict_getp(ctx, obj, "AP/N")))
                continue;
            // The stale appearance goes first: MuPDF draws a new one only for a field
            // of a document that has changes.
            pdf_dict_del(ctx, obj, PDF_NAME(AP));
            pdf_dirty_annot(ctx, widget);
        }
        pdf_update_page(ctx, page);
    }
    fz_always(ctx) {
        fz_drop_page(ctx, &page->super);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

pdf_obj* graft_annotation(fz_context* ctx, pdf_graft_map* map, const PageRange& range,
                          pdf_obj* annot, pdf_obj* target_page) {
    // A shallow copy without the keys that reach into the old document; grafting it
    // then copies only what the annotation itself draws with.
    pdf_obj* trimmed = pdf_copy_dict(ctx, annot);
    pdf_obj* grafted = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(grafted);
    fz_var(ref);
    fz_try(ctx) {
        pdf_obj* const unbound[] = {
            PDF_NAME(P),  PDF_NAME(Parent), PDF_NAME(Popup), PDF_NAME(IRT), PDF_NAME(StructParent),
            PDF_NAME(OC), PDF_NAME(AA),     PDF_NAME(A),     PDF_NAME(Dest)};
        for (pdf_obj* key : unbound)
            pdf_dict_del(ctx, trimmed, key);
        grafted = pdf_graft_mapped_object(ctx, map, trimmed);
        pdf_dict_put(ctx, grafted, PDF_NAME(P), target_page);
        graft_links(ctx, map, range, annot, grafted);
        ref = pdf_add_object(ctx, range.target, grafted);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, trimmed);
        pdf_drop_obj(ctx, grafted);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return ref;
}

} // namespace

void refresh_field_appearances(fz_context* ctx, pdf_document* source, int first, int end) {
    for (int i = first; i < end; ++i)
        refresh_page_fields(ctx, source, i);
}

void graft_annotations(fz_context* ctx, pdf_graft_map* map, pdf_document* source, int first,
                       int end, pdf_document* target, int target_first) {
    const PageRange range{source, first, end, target, target_first};
    for (int i = first; i < end; ++i) {
        pdf_obj* annots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, source, i), PDF_NAME(Annots));
        const int count = pdf_array_len(ctx, annots);
        if (count == 0)
            continue;
        pdf_obj* target_page = pdf_lookup_page_obj(ctx, target, target_first + i - first);
        pdf_obj* copies = pdf_dict_put_array(ctx, target_page, PDF_NAME(Annots), count);
        for (int k = 0; k < count; ++k) {
            pdf_obj* annot = pdf_array_get(ctx, annots, k);
            pdf_obj* subtype = pdf_dict_get(ctx, annot, PDF_NAME(Subtype));
            // A popup only opens its parent's note, which the copy no longer links to.
            if (!pdf_is_dict(ctx, annot) || pdf_name_eq(ctx, subtype, PDF_NAME(Popup)))
                continue;
            // A field without its document's form would confuse readers; what was
            // filled in stays visible as part of the page.
            if (pdf_name_eq(ctx, subtype, PDF_NAME(Widget))) {
                flatten_field(ctx, map, range, annot, target_page);
                continue;
            }
            pdf_array_push_drop(ctx, copies, graft_annotation(ctx, map, range, annot, target_page));
        }
    }
}

} // namespace lumarek::mupdf
