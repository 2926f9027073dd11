/*
 * Finds objects of a PDF that are equal and points every reference at one of them, so that the
 * others are no longer needed. It marks what the trailer reaches, hashes those objects, sorts them
 * so that equal hashes lie side by side, and compares only within such groups. The result is a
 * table from object number to kept number, by which the references are then rewritten. The steps
 * share one Search and must run in this order, as each reads what the one before filled in. Merged
 * objects stay in the xref, merely unreferenced by the kept ones.
 */
#include "engine/pdf/duplicate_objects.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string_view>

namespace lumarek::mupdf {

namespace {

// Plain C data throughout: MuPDF may longjmp out of any call below.
typedef struct {
    // Covers the object and whether it is a stream; for streams that look alike, their data too.
    uint64_t hash;
    int num;
    int is_stream;
} Candidate;

// `used`, `keep` and `pending` have `len` entries each. `pending` cannot overflow, because a
// number is pushed only while unmarked and so lies on the stack at most once at a time.
typedef struct {
    pdf_document* doc;
    int len;             // xref length when the search began
    unsigned char* used; // reachable from the trailer
    int* pending;        // objects marked but not yet looked into
    int pending_count;
    int* keep; // the object each one is merged into; itself when kept
    Candidate* candidates;
    int candidate_count;
} Search;

// Each step can be undone, so two different inputs never give the same result.
uint64_t scramble(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// The order of the arguments matters, so arrays with the same items in another order normally hash
// differently.
uint64_t combine(uint64_t h, uint64_t v) {
    return scramble(h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)));
}

uint64_t hash_bytes(const char* data, size_t size) {
    return std::hash<std::string_view>{}(std::string_view(data, size));
}

// Equal objects in the sense of pdf_objcmp get equal hashes: references count by their
// number, dictionaries regardless of the order of their keys.
uint64_t hash_object(fz_context* ctx, pdf_obj* obj) {
    // This test comes first because the other pdf_is_ calls look through a reference to its
    // target. Hashing the number instead of the target also keeps cycles, such as a page and its
    // parent, from recursing without end.
    if (pdf_is_indirect(ctx, obj))
        return combine(combine(1, (uint64_t)pdf_to_num(ctx, obj)), (uint64_t)pdf_to_gen(ctx, obj));
    if (pdf_is_null(ctx, obj))
        return 2;
    if (pdf_is_bool(ctx, obj))
        return pdf_to_bool(ctx, obj) ? 3 : 4;
    if (pdf_is_int(ctx, obj))
        return combine(5, (uint64_t)pdf_to_int64(ctx, obj));
    if (pdf_is_real(ctx, obj)) {
        float value = pdf_to_real(ctx, obj);
        if (value == 0)
            value = 0; // -0 equals 0
        // The bits are hashed, and 0 and -0 differ in them although they compare equal.
        uint32_t bits;
        memcpy(&bits, &value, sizeof bits);
        return combine(6, bits);
    }
    if (pdf_is_name(ctx, obj)) {
        const char* name = pdf_to_name(ctx, obj);
        return combine(7, hash_bytes(name, strlen(name)));
    }
    if (pdf_is_string(ctx, obj))
        return combine(8, hash_bytes(pdf_to_str_buf(ctx, obj), pdf_to_str_len(ctx, obj)));
    if (pdf_is_array(ctx, obj)) {
        const int n = pdf_array_len(ctx, obj);
        uint64_t h = combine(9, (uint64_t)n);
        for (int i = 0; i < n; ++i)
            h = combine(h, hash_object(ctx, pdf_array_get(ctx, obj, i)));
        return h;
    }
    if (pdf_is_dict(ctx, obj)) {
        const int n = pdf_dict_len(ctx, obj);
        // A sum does not depend on the order of its terms. Each key is mixed with its value first,
        // so swapping two values between keys still changes the hash.
        uint64_t entries = 0;
        for (int i = 0; i < n; ++i)
            entries += scramble(combine(hash_object(ctx, pdf_dict_get_key(ctx, obj, i)),
                                        hash_object(ctx, pdf_dict_get_val(ctx, obj, i))));
        return combine(combine(10, (uint64_t)n), entries);
    }
    // Objects of any other kind share one hash; that costs extra comparisons but cannot cause a
    // wrong merge.
    return 11;
}

// Goes down into nested dictionaries and arrays but only notes references for later, so a long
// chain of objects does not deepen the recursion.
void mark_references(fz_context* ctx, Search* s, pdf_obj* obj) {
    if (pdf_is_indirect(ctx, obj)) {
        const int num = pdf_to_num(ctx, obj);
        // Numbers outside the table are ignored, as the arrays have no entry for them.
        if (num > 0 && num < s->len && !s->used[num]) {
            s->used[num] = 1;
            s->pending[s->pending_count++] = num;
        }
    } else if (pdf_is_dict(ctx, obj)) {
        const int n = pdf_dict_len(ctx, obj);
        for (int i = 0; i < n; ++i)
            mark_references(ctx, s, pdf_dict_get_val(ctx, obj, i));
    } else if (pdf_is_array(ctx, obj)) {
        const int n = pdf_array_len(ctx, obj);
        for (int i = 0; i < n; ++i)
            mark_references(ctx, s, pdf_array_get(ctx, obj, i));
    }
}

// Loads every object reachable from the trailer, as the save's own marking does; an
// object that cannot be loaded is left out, as the save leaves it out.
void mark_reachable(fz_context* ctx, Search* s) {
    mark_references(ctx, s, pdf_trailer(ctx, s->doc));
    while (s->pending_count > 0) {
        const int num = s->pending[--s->pending_count];
        // fz_var keeps the value reliable after a longjmp out of the fz_try block.
        pdf_xref_entry* entry = nullptr;
        fz_var(entry);
        fz_try(ctx) {
            entry = pdf_cache_object(ctx, s->doc, num);
        }
        fz_catch(ctx) {
            // This error means that data has yet to arrive, not that the object is broken, so the
            // caller must hear of it.
            fz_rethrow_if(ctx, FZ_ERROR_TRYLATER);
            entry = nullptr;
        }
        if (!entry || !entry->obj || pdf_is_null(ctx, entry->obj)) {
            // Unmarked again, so the later steps pass over it. Another reference to it may push it
            // once more, with the same end.
            s->used[num] = 0;
            continue;
        }
        mark_references(ctx, s, entry->obj);
    }
}

int by_hash_then_number(const void* a, const void* b) {
    const Candidate* x = (const Candidate*)a;
    const Candidate* y = (const Candidate*)b;
    if (x->hash != y->hash)
        return x->hash < y->hash ? -1 : 1;
    // Equal hashes are ordered by number, so the lowest of a group comes first and the result does
    // not depend on how qsort treats ties. For 3 and 7 this gives 0 - 1 = -1.
    return (x->num > y->num) - (x->num < y->num);
}

// Does not load anything: it relies on mark_reachable having cached the object.
pdf_obj* object_at(fz_context* ctx, pdf_document* doc, int num) {
    return pdf_get_xref_entry_no_null(ctx, doc, num)->obj;
}

void collect_candidates(fz_context* ctx, Search* s) {
    for (int num = 1; num < s->len; ++num) {
        if (!s->used[num])
            continue;
        pdf_obj* obj = object_at(ctx, s->doc, num);
        // Pages are never merged. Two blank pages may be equal, yet each needs its own object in
        // the page tree.
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Page)))
            continue;
        Candidate* c = &s->candidates[s->candidate_count++];
        c->num = num;
        c->is_stream = pdf_obj_num_is_stream(ctx, s->doc, num);
        // A stream only ever equals another stream.
        c->hash = combine(hash_object(ctx, obj), (uint64_t)c->is_stream);
    }
    qsort(s->candidates, (size_t)s->candidate_count, sizeof(Candidate), by_hash_then_number);
}

uint64_t hash_stream_data_of(fz_context* ctx, pdf_document* doc, int num) {
    fz_buffer* data = nullptr;
    uint64_t hash = 0;
    fz_var(data);
    fz_var(hash);
    fz_try(ctx) {
        // The raw data is read without decoding, so the same image compressed in two ways counts
        // as different.
        data = pdf_load_raw_stream_number(ctx, doc, num);
        unsigned char* bytes = nullptr;
        const size_t size = fz_buffer_storage(ctx, data, &bytes);
        hash = hash_bytes((const char*)bytes, size);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx) {
        fz_rethrow_if(ctx, FZ_ERROR_TRYLATER);
        // Data that cannot be read equals nothing: the stream stays as it is.
        hash = scramble((uint64_t)num + 12);
    }
    return hash;
}

// Streams whose dictionaries look alike (equal /Length, say) are told apart by their
// data; only those are read, so most images are never loaded here.
void hash_stream_data(fz_context* ctx, Search* s) {
    int begin = 0;
    while (begin < s->candidate_count) {
        int end = begin + 1;
        while (end < s->candidate_count && s->candidates[end].hash == s->candidates[begin].hash)
            ++end;
        // An object alone with its hash has no possible duplicate, so its data need not be read.
        if (end - begin > 1) {
            for (int i = begin; i < end; ++i) {
                Candidate* c = &s->candidates[i];
                if (!c->is_stream)
                    continue;
                // Data X, Y, X in one group gives two hashes, and the group splits into a pair and
                // a single stream.
                c->hash = combine(c->hash, hash_stream_data_of(ctx, s->doc, c->num));
            }
        }
        begin = end;
    }
    // The new hashes broke the order, and merge_groups finds its groups only when equal hashes are
    // neighbours.
    qsort(s->candidates, (size_t)s->candidate_count, sizeof(Candidate), by_hash_then_number);
}

// Within each group of equal hashes, in ascending object number, an object is merged
// into the first earlier one it equals; MuPDF keeps the lowest number the same way.
void merge_groups(fz_context* ctx, Search* s, DuplicateCounts* counts) {
    int begin = 0;
    while (begin < s->candidate_count) {
        int end = begin + 1;
        while (end < s->candidate_count && s->candidates[end].hash == s->candidates[begin].hash)
            ++end;
        for (int i = begin + 1; i < end; ++i) {
            const int num = s->candidates[i].num;
            pdf_obj* obj = object_at(ctx, s->doc, num);
            for (int k = begin; k < i; ++k) {
                const int other = s->candidates[k].num;
                // Only kept objects are compared against, so `keep` leads to the final object in
                // one step. If 9 was merged into 4, then 12 is compared with 4 and not with 9.
                if (s->keep[other] != other)
                    continue;
                counts->comparisons++;
                pdf_obj* earlier = object_at(ctx, s->doc, other);
                // Equal hashes are only a hint; this comparison, which includes stream data and
                // returns 0 for equal, decides.
                if (!pdf_objcmp_deep(ctx, obj, earlier)) {
                    s->keep[num] = other;
                    counts->merged++;
                    break;
                }
            }
        }
        begin = end;
    }
}

// Returns null when the reference can stay as it is. Otherwise the caller owns the new reference
// and hands it on with a put_drop call.
pdf_obj* reference_to_kept(fz_context* ctx, Search* s, pdf_obj* ref) {
    const int num = pdf_to_num(ctx, ref);
    if (num <= 0 || num >= s->len || s->keep[num] == num)
        return nullptr;
    const int kept = s->keep[num];
    pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, s->doc, kept);
    // For an object inside an object stream (type 'o') the entry's `gen` holds its position there,
    // while its generation is 0 by definition.
    return pdf_new_indirect(ctx, s->doc, kept, entry->type == 'o' ? 0 : entry->gen);
}

void redirect(fz_context* ctx, Search* s, pdf_obj* obj) {
    // Stopping at a reference keeps the walk inside one object; references held in a dictionary or
    // array are replaced by the loops below.
    if (pdf_is_indirect(ctx, obj))
        return;
    if (pdf_is_dict(ctx, obj)) {
        const int n = pdf_dict_len(ctx, obj);
        for (int i = 0; i < n; ++i) {
            pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
            if (!pdf_is_indirect(ctx, value)) {
                redirect(ctx, s, value);
                continue;
            }
            pdf_obj* kept = reference_to_kept(ctx, s, value);
            if (kept)
                pdf_dict_put_drop(ctx, obj, pdf_dict_get_key(ctx, obj, i), kept);
        }
    } else if (pdf_is_array(ctx, obj)) {
        const int n = pdf_array_len(ctx, obj);
        for (int i = 0; i < n; ++i) {
            pdf_obj* item = pdf_array_get(ctx, obj, i);
            if (!pdf_is_indirect(ctx, item)) {
                redirect(ctx, s, item);
                continue;
            }
            pdf_obj* kept = reference_to_kept(ctx, s, item);
            if (kept)
                pdf_array_put_drop(ctx, obj, i, kept);
        }
    }
}

void redirect_references(fz_context* ctx, Search* s) {
    // The trailer is not reached by the loop over numbers, yet it may itself refer to a merged
    // object.
    redirect(ctx, s, pdf_trailer(ctx, s->doc));
    for (int num = 1; num < s->len; ++num)
        if (s->used[num] && s->keep[num] == num)
            redirect(ctx, s, object_at(ctx, s->doc, num));
}

} // namespace

// Returns 1 when the search ran to its end, even if it found nothing, and 0 when loading changed
// the xref length; the counts are then all 0. One call makes one pass: if 9 is merged into 4, two
// objects that differed only in referring to 9 and 4 become equal but stay separate until another
// call.
int merge_duplicate_objects(fz_context* ctx, pdf_document* doc, DuplicateCounts* counts) {
    Search s;
    // Null pointers let the cleanup free all four arrays even when one of the allocations throws.
    memset(&s, 0, sizeof s);
    s.doc = doc;
    s.len = pdf_xref_len(ctx, doc);
    memset(counts, 0, sizeof *counts);
    int done = 0;
    fz_var(done);
    // The arrays are allocated inside fz_try and freed in fz_always.
    fz_var(s);
    fz_try(ctx) {
        s.used = (unsigned char*)fz_calloc(ctx, (size_t)s.len, 1);
        s.pending = (int*)fz_malloc(ctx, sizeof(int) * (size_t)s.len);
        s.keep = (int*)fz_malloc(ctx, sizeof(int) * (size_t)s.len);
        s.candidates = (Candidate*)fz_malloc(ctx, sizeof(Candidate) * (size_t)s.len);
        // At first every object stands for itself.
        for (int num = 0; num < s.len; ++num)
            s.keep[num] = num;
        mark_reachable(ctx, &s);
        // Loading an object can make MuPDF repair the file and rebuild its objects.
        if (pdf_xref_len(ctx, doc) == s.len) {
            for (int num = 1; num < s.len; ++num)
                counts->objects += s.used[num];
            // References are rewritten last, because hashes and comparisons go by the numbers in
            // them.
            collect_candidates(ctx, &s);
            hash_stream_data(ctx, &s);
            merge_groups(ctx, &s, counts);
            if (counts->merged > 0)
                redirect_references(ctx, &s);
            done = 1;
        }
    }
    fz_always(ctx) {
        fz_free(ctx, s.used);
        fz_free(ctx, s.pending);
        fz_free(ctx, s.keep);
        fz_free(ctx, s.candidates);
    }
    fz_catch(ctx) {
        // Passed on only after the arrays are freed.
        fz_rethrow(ctx);
    }
    return done;
}

} // namespace lumarek::mupdf
