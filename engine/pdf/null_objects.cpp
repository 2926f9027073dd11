#include "engine/pdf/null_objects.h"

namespace lumarek::mupdf {

namespace {

// Whether the value at `offset` of the stream's data is the one token `null`.
bool is_null_at(fz_context* ctx, fz_stream* data, pdf_lexbuf* lexbuf, int64_t offset) {
    fz_seek(ctx, data, offset, SEEK_SET);
    return pdf_lex(ctx, data, lexbuf) == PDF_TOK_NULL;
}

// Goes through the stream's list of object numbers and offsets once; the offsets count
// from /First.
int settle_listed_nulls(fz_context* ctx, pdf_document* doc, int stream, fz_stream* data,
                        pdf_lexbuf* lexbuf, int count, int64_t first) {
    const int objects = pdf_xref_len(ctx, doc);
    int settled = 0;
    for (int i = 0; i < count; ++i) {
        if (pdf_lex(ctx, data, lexbuf) != PDF_TOK_INT)
            break;
        const int64_t num = lexbuf->i;
        if (pdf_lex(ctx, data, lexbuf) != PDF_TOK_INT)
            break;
        const int64_t offset = first + lexbuf->i;
        if (num <= 0 || num >= objects)
            continue;
        // Only an entry that names this stream and could not be loaded from it.
        const pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, doc, int(num));
        if (entry->type != 'o' || entry->ofs != stream || entry->obj)
            continue;
        const int64_t listed_at = fz_tell(ctx, data);
        if (is_null_at(ctx, data, lexbuf, offset)) {
            pdf_update_object(ctx, doc, int(num), PDF_NULL);
            ++settled;
        }
        fz_seek(ctx, data, listed_at, SEEK_SET);
    }
    return settled;
}

} // namespace

int settle_null_entries(fz_context* ctx, pdf_document* doc, int num) {
    const pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, doc, num);
    if (entry->type != 'o' || entry->obj)
        return 0;
    const int stream = int(entry->ofs);
    pdf_obj* dict = nullptr;
    fz_buffer* bytes = nullptr;
    fz_stream* data = nullptr;
    pdf_lexbuf lexbuf;
    pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
    int settled = 0;
    fz_var(settled);
    fz_var(dict);
    fz_var(bytes);
    fz_var(data);
    fz_try(ctx) {
        dict = pdf_load_object(ctx, doc, stream);
        const int count = pdf_dict_get_int(ctx, dict, PDF_NAME(N));
        const int64_t first = pdf_dict_get_int(ctx, dict, PDF_NAME(First));
        // The decoded data as a buffer, so that the look-ups can seek both ways.
        bytes = pdf_load_stream_number(ctx, doc, stream);
        data = fz_open_buffer(ctx, bytes);
        settled = settle_listed_nulls(ctx, doc, stream, data, &lexbuf, count, first);
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, data);
        fz_drop_buffer(ctx, bytes);
        pdf_drop_obj(ctx, dict);
        pdf_lexbuf_fin(ctx, &lexbuf);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return settled;
}

} // namespace lumarek::mupdf
