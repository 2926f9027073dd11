/*
 * Turns a PDF's bookmarks into a tree of entries and back, with a step between that shifts them
 * when pages land in a larger file. Reading copies MuPDF's linked list into vectors; moving builds
 * a new tree with shifted page indices and drops entries without a page in range. Writing goes
 * through a flat array whose items refer to each other by index, because MuPDF raises errors by
 * longjmp, which would skip the destructors of C++ objects in the frames it leaves. Entries read
 * with page -1 have to go through moved_outline, or be left out, before they are written.
 */
#include "engine/pdf/outline.h"

#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_document.h"
#include "engine/pdf/pdf_handles.h"

namespace lumarek {

using mupdf::guarded;

namespace {

// Outlines nest as deep as a file says; past this depth entries are flattened into
// their parent's level rather than followed further.
constexpr int deepest_level = 32;

// Deleter for the tree in read_outline: it is also freed when copying a title or growing a vector
// throws.
struct DropOutline {
    void operator()(fz_outline* outline) const {
        if (fz_context* ctx = mupdf::context_if_available())
            fz_drop_outline(ctx, outline);
    }
};

// The loop walks siblings, the recursion children. An entry at level 32 gets no children: those
// that the file puts beneath it follow it in the same list.
void append_entries(const fz_outline* node, int level, std::vector<OutlineEntry>& into) {
    for (; node; node = node->next) {
        OutlineEntry entry;
        entry.title = node->title ? node->title : "";
        // MuPDF writes the targets inside the document as "#…"; a web address may still
        // come with a page number, which it does not open.
        const bool internal = node->uri && node->uri[0] == '#';
        // The page number counts within its chapter, so one from any chapter but 0 is no index
        // into the document and becomes -1.
        entry.page = internal && node->page.chapter == 0 ? node->page.page : -1;
        entry.open = node->is_open != 0;
        if (level < deepest_level) {
            append_entries(node->down, level + 1, entry.children);
            // Moved in after its children are filled, as a moved-from entry could no longer
            // receive them.
            into.push_back(std::move(entry));
        } else {
            // Pushed before the descendants, so that the flattened list keeps the parent ahead of
            // them.
            into.push_back(std::move(entry));
            append_entries(node->down, level, into);
        }
    }
}

// The outline laid out flat for the writing shim, which may hold no C++ objects: links
// between items are indices into the same array, -1 for none.
struct FlatItem {
    // Borrowed from the entry's string: the entries must outlive the flat array and stay unchanged
    // until it is written.
    const char* title;
    int page;
    int parent; // -1: the outline's root
    int prev, next, first, last;
    int count; // as /Count: visible descendants, negative while closed
};

// The first and last top-level items and the number of lines shown at the top level go into the
// outline's root; -1 for both means no bookmarks.
struct FlatOutline {
    std::vector<FlatItem> items;
    int first = -1, last = -1, count = 0;
};

// Adds `entries` under `parent` and returns how many lines they show when their parent
// is open.
int flatten(const std::vector<OutlineEntry>& entries, int parent, FlatOutline& flat, int& first,
            int& last) {
    int shown = 0;
    int previous = -1;
    for (const OutlineEntry& entry : entries) {
        // Taken before the recursion, so a parent's index is below those of its descendants.
        const int index = int(flat.items.size());
        flat.items.push_back({entry.title.c_str(), entry.page, parent, previous, -1, -1, -1, 0});
        if (previous >= 0)
            flat.items[previous].next = index;
        else
            first = index;
        previous = index;
        int child_first = -1, child_last = -1;
        const int below = flatten(entry.children, index, flat, child_first, child_last);
        // Looked up after the recursion, which grows the vector and may move its items; a
        // reference taken earlier would dangle.
        FlatItem& item = flat.items[index];
        item.first = child_first;
        item.last = child_last;
        // With two leaf children, an open entry gets 2 and adds 3 lines to its parent's total; a
        // closed one gets -2 and adds 1.
        item.count = entry.open ? below : -below;
        shown += 1 + (entry.open ? below : 0);
    }
    last = previous;
    return shown;
}

void write_flat_outline(fz_context* ctx, pdf_document* doc, const FlatItem* items, int count,
                        int first, int last, int shown) {
    pdf_obj** objects = nullptr;
    pdf_obj* root = nullptr;
    // Both are assigned inside fz_try; without fz_var their values could be lost in the longjmp
    // and the cleanup would miss them.
    fz_var(objects);
    fz_var(root);
    fz_try(ctx) {
        pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        root = pdf_add_new_dict(ctx, doc, 4);
        // Zeroed, so the cleanup can drop slots not yet filled; the extra slot keeps the
        // allocation from being empty when there are no items.
        objects = static_cast<pdf_obj**>(fz_calloc(ctx, size_t(count) + 1, sizeof(pdf_obj*)));
        // The dictionaries are made before any is filled, because Next and First point at items
        // further on in the array.
        for (int i = 0; i < count; ++i)
            objects[i] = pdf_add_new_dict(ctx, doc, 8);
        for (int i = 0; i < count; ++i) {
            const FlatItem& item = items[i];
            pdf_obj* dict = objects[i];
            pdf_dict_put_text_string(ctx, dict, PDF_NAME(Title), item.title);
            pdf_dict_put(ctx, dict, PDF_NAME(Parent),
                         item.parent >= 0 ? objects[item.parent] : root);
            if (item.prev >= 0)
                pdf_dict_put(ctx, dict, PDF_NAME(Prev), objects[item.prev]);
            if (item.next >= 0)
                pdf_dict_put(ctx, dict, PDF_NAME(Next), objects[item.next]);
            if (item.first >= 0) {
                pdf_dict_put(ctx, dict, PDF_NAME(First), objects[item.first]);
                pdf_dict_put(ctx, dict, PDF_NAME(Last), objects[item.last]);
                pdf_dict_put_int(ctx, dict, PDF_NAME(Count), item.count);
            }
            pdf_obj* dest = pdf_dict_put_array(ctx, dict, PDF_NAME(Dest), 2);
            // The lookup raises for an index outside the document, -1 included, and the write
            // fails.
            pdf_array_push(ctx, dest, pdf_lookup_page_obj(ctx, doc, item.page));
            pdf_array_push(ctx, dest, PDF_NAME(Fit));
        }
        pdf_dict_put(ctx, root, PDF_NAME(Type), PDF_NAME(Outlines));
        if (first >= 0) {
            pdf_dict_put(ctx, root, PDF_NAME(First), objects[first]);
            pdf_dict_put(ctx, root, PDF_NAME(Last), objects[last]);
            pdf_dict_put_int(ctx, root, PDF_NAME(Count), shown);
        }
        // Linked into the catalog last: if building the items fails, the previous outline is still
        // the one in place.
        pdf_dict_put(ctx, catalog, PDF_NAME(Outlines), root);
        pdf_dict_put(ctx, catalog, PDF_NAME(PageMode), PDF_NAME(UseOutlines));
    }
    fz_always(ctx) {
        if (objects)
            for (int i = 0; i < count; ++i)
                pdf_drop_obj(ctx, objects[i]);
        fz_free(ctx, objects);
        pdf_drop_obj(ctx, root);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

} // namespace

// For a file without bookmarks MuPDF gives a null tree, which append_entries passes over, so the
// result is empty.
std::vector<OutlineEntry> read_outline(PdfDocument& doc) {
    fz_context* ctx = mupdf::context();
    fz_document* d = &raw(doc)->super;
    std::unique_ptr<fz_outline, DropOutline> outline;
    try {
        outline.reset(guarded(ctx, Problem::ReadFile, [&] { return fz_load_outline(ctx, d); }));
    } catch (const PdfError&) {
        return {};
    }
    std::vector<OutlineEntry> entries;
    append_entries(outline.get(), 0, entries);
    return entries;
}

std::vector<OutlineEntry> moved_outline(const std::vector<OutlineEntry>& entries, int page_count,
                                        int first_page) {
    std::vector<OutlineEntry> moved;
    for (const OutlineEntry& entry : entries) {
        // Children are moved first, so they are already shifted if they take their parent's place.
        // With page_count 3 and first_page 10, page 2 becomes 12, while an entry for page 3 is
        // dropped and its children move up in its position.
        std::vector<OutlineEntry> children = moved_outline(entry.children, page_count, first_page);
        if (entry.page < 0 || entry.page >= page_count) {
            for (OutlineEntry& child : children)
                moved.push_back(std::move(child));
            continue;
        }
        moved.push_back({entry.title, first_page + entry.page, entry.open, std::move(children)});
    }
    return moved;
}

void write_outline(PdfDocument& doc, const std::vector<OutlineEntry>& entries) {
    FlatOutline flat;
    // An empty list still replaces the outline: the new root then has no First, Last or Count.
    flat.count = flatten(entries, -1, flat, flat.first, flat.last);
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    const FlatItem* items = flat.items.data();
    const int count = int(flat.items.size());
    guarded(ctx, Problem::WriteBookmarks,
            [&] { write_flat_outline(ctx, d, items, count, flat.first, flat.last, flat.count); });
}

} // namespace lumarek
