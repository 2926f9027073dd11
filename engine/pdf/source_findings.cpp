#include "engine/pdf/source_findings.h"

#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/own_labels.h"
#include "engine/pdf/pdf_handles.h"
#include "engine/pdf/xobject_walk.h"

namespace lumarek {

namespace {

// Field trees end somewhere; a loop in a damaged file must not go on.
constexpr int deepest = mupdf::deepest_nesting;

bool is_javascript(fz_context* ctx, pdf_obj* action) {
    return pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(JavaScript));
}

// Any action of an additional-actions dictionary that runs a script.
bool runs_javascript(fz_context* ctx, pdf_obj* additional_actions) {
    for (int i = 0; i < pdf_dict_len(ctx, additional_actions); ++i)
        if (is_javascript(ctx, pdf_dict_get_val(ctx, additional_actions, i)))
            return true;
    return false;
}

bool is_space(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
}

// A text object ("BT") in the stream's content. Good enough to tell a scan from a page
// with a text layer: a "BT" in other data at worst hides the hint.
bool stream_begins_text(fz_context* ctx, pdf_obj* stream) {
    if (!pdf_is_stream(ctx, stream))
        return false;
    fz_buffer* buffer = pdf_load_stream(ctx, stream);
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, buffer, &data);
    bool found = false;
    for (size_t i = 0; i + 1 < size && !found; ++i)
        found = data[i] == 'B' && data[i + 1] == 'T' && (i == 0 || is_space(data[i - 1])) &&
                (i + 2 == size || is_space(data[i + 2]));
    fz_drop_buffer(ctx, buffer);
    return found;
}

struct ResourceUse {
    bool images = false;
    bool text = false;
};

// Images anywhere on the page, and text in the forms it draws; fonts alone are no text,
// as many writers bind one to every page.
ResourceUse resource_use(fz_context* ctx, pdf_obj* resources) {
    ResourceUse use;
    mupdf::visit_xobjects(ctx, resources, [&](pdf_obj* xobject, pdf_obj* subtype) {
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Image)))
            use.images = true;
        else if (pdf_name_eq(ctx, subtype, PDF_NAME(Form)) && !use.text)
            use.text = stream_begins_text(ctx, xobject);
    });
    return use;
}

bool contents_begin_text(fz_context* ctx, pdf_obj* contents) {
    if (!pdf_is_array(ctx, contents))
        return stream_begins_text(ctx, contents);
    for (int i = 0; i < pdf_array_len(ctx, contents); ++i)
        if (stream_begins_text(ctx, pdf_array_get(ctx, contents, i)))
            return true;
    return false;
}

bool signed_field_in(fz_context* ctx, pdf_obj* fields, int depth) {
    if (depth > deepest)
        return false;
    for (int i = 0; i < pdf_array_len(ctx, fields); ++i) {
        pdf_obj* field = pdf_array_get(ctx, fields, i);
        if (pdf_name_eq(ctx, pdf_dict_get_inheritable(ctx, field, PDF_NAME(FT)), PDF_NAME(Sig)) &&
            pdf_is_dict(ctx, pdf_dict_get(ctx, field, PDF_NAME(V))))
            return true;
        if (signed_field_in(ctx, pdf_dict_get(ctx, field, PDF_NAME(Kids)), depth + 1))
            return true;
    }
    return false;
}

// What inspecting the objects finds; plain data, filled inside MuPDF's error handling.
struct Found {
    bool javascript = false;
    bool embedded_files = false;
    bool signed_field = false;
    bool encrypted = false;
    bool certified_unchangeable = false;
    unsigned char* without_text = nullptr; // one flag for each page
};

void inspect_page(fz_context* ctx, pdf_obj* page, int index, Found& found) {
    if (runs_javascript(ctx, pdf_dict_get(ctx, page, PDF_NAME(AA))))
        found.javascript = true;
    pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
    for (int i = 0; i < pdf_array_len(ctx, annots); ++i) {
        pdf_obj* annot = pdf_array_get(ctx, annots, i);
        if (is_javascript(ctx, pdf_dict_get(ctx, annot, PDF_NAME(A))) ||
            runs_javascript(ctx, pdf_dict_get(ctx, annot, PDF_NAME(AA))))
            found.javascript = true;
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(FileAttachment)))
            found.embedded_files = true;
    }
    const ResourceUse use =
        resource_use(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)));
    // Only pages with images are read: a page without any cannot be a scan.
    found.without_text[index] =
        use.images && !use.text &&
        !contents_begin_text(ctx, pdf_dict_get(ctx, page, PDF_NAME(Contents)));
}

void inspect(fz_context* ctx, pdf_document* doc, int pages, Found* found) {
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj* names = pdf_dict_get(ctx, catalog, PDF_NAME(Names));
    if (pdf_dict_get(ctx, names, PDF_NAME(JavaScript)) ||
        is_javascript(ctx, pdf_dict_gets(ctx, catalog, "OpenAction")) ||
        runs_javascript(ctx, pdf_dict_get(ctx, catalog, PDF_NAME(AA))))
        found->javascript = true;
    if (pdf_dict_get(ctx, names, PDF_NAME(EmbeddedFiles)))
        found->embedded_files = true;
    found->signed_field = signed_field_in(ctx, pdf_dict_getp(ctx, catalog, "AcroForm/Fields"), 0);
    found->encrypted = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt)) != nullptr;
    // A certification's permissions: 1 allows no change at all.
    pdf_obj* references = pdf_dict_getp(ctx, catalog, "Perms/DocMDP/Reference");
    for (int i = 0; i < pdf_array_len(ctx, references); ++i) {
        pdf_obj* level = pdf_dict_getp(ctx, pdf_array_get(ctx, references, i), "TransformParams/P");
        if (pdf_is_int(ctx, level) && pdf_to_int(ctx, level) == 1)
            found->certified_unchangeable = true;
    }
    for (int i = 0; i < pages; ++i)
        inspect_page(ctx, pdf_lookup_page_obj(ctx, doc, i), i, *found);
}

} // namespace

bool signature_can_stay(PdfDocument& doc) {
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    return mupdf::guarded(ctx, Problem::ReadFile, [&] {
        pdf_obj* trailer = pdf_trailer(ctx, d);
        if (pdf_dict_get(ctx, trailer, PDF_NAME(Encrypt)))
            return false;
        pdf_obj* catalog = pdf_dict_get(ctx, trailer, PDF_NAME(Root));
        return signed_field_in(ctx, pdf_dict_getp(ctx, catalog, "AcroForm/Fields"), 0);
    });
}

SourceFindings inspect_source(PdfDocument& doc) {
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    const int pages = count_pages(doc);
    std::vector<unsigned char> without_text(std::size_t(pages), 0);
    // A damaged object only cuts the inspection short: what was found until then holds.
    Found found;
    found.without_text = without_text.data();
    Found* into = &found;
    try {
        mupdf::guarded(ctx, Problem::ReadFile, [&] { inspect(ctx, d, pages, into); });
    } catch (const PdfError&) {
    }
    SourceFindings findings{found.javascript,
                            found.embedded_files,
                            found.signed_field,
                            found.encrypted,
                            found.certified_unchangeable,
                            false,
                            {}};
    try {
        findings.earlier_labels = has_own_labels(doc);
    } catch (const PdfError&) {
    }
    for (int i = 0; i < pages; ++i)
        if (without_text[std::size_t(i)])
            findings.pages_without_text.push_back(i);
    return findings;
}

} // namespace lumarek
