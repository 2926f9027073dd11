/*
 * Changes the shape of a document's page tree and adds pages from another document at its end. The
 * tree is handled as a root with either pages directly below it or one level of nodes holding up
 * to page_node_size pages. Splitting turns the first shape into the second, and joining does the
 * reverse; grafting follows whichever shape the end of the tree has. A node's Count and its pages'
 * Parent entries are kept in step with Kids, while the root's Count changes only when a page is
 * added.
 */
#include "engine/pdf/page_tree.h"

namespace lumarek::mupdf {

namespace {

// The root must be an indirect object because its kids refer back to it as Parent. The result is
// borrowed, not to be dropped.
pdf_obj* root_node(fz_context* ctx, pdf_document* doc) {
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    if (!pdf_is_indirect(ctx, root) || !pdf_is_array(ctx, pdf_dict_get(ctx, root, PDF_NAME(Kids))))
        fz_throw(ctx, FZ_ERROR_GENERIC, "malformed page tree");
    return root;
}

// False when Type is missing, so such a kid is handled as a page when joining or grafting.
int is_type(fz_context* ctx, pdf_obj* obj, pdf_obj* type) {
    return pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), type);
}

// A new intermediate node below the root, holding no pages yet; returns a reference.
pdf_obj* add_node(fz_context* ctx, pdf_document* doc, pdf_obj* root) {
    pdf_obj* node = pdf_add_new_dict(ctx, doc, 4);
    fz_try(ctx) {
        pdf_dict_put(ctx, node, PDF_NAME(Type), PDF_NAME(Pages));
        pdf_dict_put(ctx, node, PDF_NAME(Parent), root);
        // The size is just the room reserved; the callers keep to the limit. They also put the
        // node into a Kids array, as here it merely points up to the root.
        pdf_dict_put_array(ctx, node, PDF_NAME(Kids), page_node_size);
        pdf_dict_put_int(ctx, node, PDF_NAME(Count), 0);
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, node);
        fz_rethrow(ctx);
    }
    return node;
}

// Counts the page in this node alone: its ancestors' Count is left to the caller, and the page is
// not taken out of the Kids it was in before.
void adopt(fz_context* ctx, pdf_obj* node, pdf_obj* page) {
    pdf_array_push(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids)), page);
    pdf_dict_put(ctx, page, PDF_NAME(Parent), node);
    pdf_dict_put_int(ctx, node, PDF_NAME(Count), pdf_dict_get_int(ctx, node, PDF_NAME(Count)) + 1);
}

// The node the next page goes into: the root's last node while it has room, or a new
// one; the root itself when its last kid is a page.
pdf_obj* node_for_next_page(fz_context* ctx, pdf_document* doc, pdf_obj* root) {
    pdf_obj* kids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
    const int n = pdf_array_len(ctx, kids);
    pdf_obj* last = n > 0 ? pdf_array_get(ctx, kids, n - 1) : nullptr;
    // Pages and nodes are not mixed at the end of the root: a tree that is flat there stays flat.
    // An empty root has no last kid and gets its first node below.
    if (last && !is_type(ctx, last, PDF_NAME(Pages)))
        return pdf_keep_obj(ctx, root);
    // Kept, like the root above, so that the caller can drop the result whichever way it was
    // found.
    if (last && pdf_array_len(ctx, pdf_dict_get(ctx, last, PDF_NAME(Kids))) < page_node_size)
        return pdf_keep_obj(ctx, last);
    pdf_obj* node = add_node(ctx, doc, root);
    fz_try(ctx) {
        pdf_array_push(ctx, kids, node);
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, node);
        fz_rethrow(ctx);
    }
    return node;
}

// Reads the old Kids and fills a separate array, leaving the swap to the caller. For 2 *
// page_node_size + 1 pages it makes three nodes, the last holding one page.
void split_into(fz_context* ctx, pdf_document* doc, pdf_obj* root, pdf_obj* kids, pdf_obj* nodes) {
    const int n = pdf_array_len(ctx, kids);
    for (int first = 0; first < n; first += page_node_size) {
        pdf_obj* node = add_node(ctx, doc, root);
        fz_try(ctx) {
            pdf_array_push(ctx, nodes, node);
            for (int i = first; i < n && i < first + page_node_size; ++i)
                adopt(ctx, node, pdf_array_get(ctx, kids, i));
        }
        fz_always(ctx) {
            pdf_drop_obj(ctx, node);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    }
}

// The root's kids with each intermediate node replaced by its own kids.
void collect_one_level_down(fz_context* ctx, pdf_obj* root, pdf_obj* kids, pdf_obj* out) {
    const int n = pdf_array_len(ctx, kids);
    for (int i = 0; i < n; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        // Only one level is opened: a node lying deeper is moved up whole, and its own pages stay
        // below it.
        if (!is_type(ctx, kid, PDF_NAME(Pages))) {
            pdf_array_push(ctx, out, kid);
            continue;
        }
        pdf_obj* below = pdf_dict_get(ctx, kid, PDF_NAME(Kids));
        const int m = pdf_array_len(ctx, below);
        for (int k = 0; k < m; ++k) {
            pdf_obj* page = pdf_array_get(ctx, below, k);
            pdf_array_push(ctx, out, page);
            // Kids that were directly below the root need no such change, as the root is already
            // their parent.
            pdf_dict_put(ctx, page, PDF_NAME(Parent), root);
        }
    }
}

} // namespace

int split_flat_page_tree(fz_context* ctx, pdf_document* doc) {
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    pdf_obj* kids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
    const int n = pdf_array_len(ctx, kids);
    // A Count that differs from the number of kids means that some kid is not a single page. A
    // tree that small, or with no Kids array, is left alone too.
    if (n <= page_node_size || !pdf_is_indirect(ctx, root) ||
        pdf_dict_get_int(ctx, root, PDF_NAME(Count)) != n)
        return 0;
    // The kids are checked before anything is changed, so returning 0 leaves the tree as it was.
    for (int i = 0; i < n; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        if (!pdf_is_indirect(ctx, kid) || !is_type(ctx, kid, PDF_NAME(Page)))
            return 0;
    }
    pdf_obj* nodes = pdf_new_array(ctx, doc, n / page_node_size + 1);
    fz_try(ctx) {
        split_into(ctx, doc, root, kids, nodes);
        // The root's Count still holds, as the nodes' counts add up to n. Attributes the pages
        // inherit from the root still reach them through the nodes.
        pdf_dict_put(ctx, root, PDF_NAME(Kids), nodes);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, nodes);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return 1;
}

void join_page_tree(fz_context* ctx, pdf_document* doc) {
    pdf_obj* root = root_node(ctx, doc);
    pdf_obj* kids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
    // The page count stays: only the nodes between the root and the pages go.
    pdf_obj* pages = pdf_new_array(ctx, doc, pdf_dict_get_int(ctx, root, PDF_NAME(Count)));
    fz_try(ctx) {
        collect_one_level_down(ctx, root, kids, pages);
        // Replaced after the walk, which still reads the old array.
        pdf_dict_put(ctx, root, PDF_NAME(Kids), pages);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, pages);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Pass the same map for pages of one source, so that fonts and images they share are copied into
// the target once. Entries outside the list, such as annotations, are not carried over.
void graft_page_to_end(fz_context* ctx, pdf_graft_map* map, pdf_document* target,
                       pdf_obj* source_page) {
    static pdf_obj* const copied[] = {PDF_NAME(Contents), PDF_NAME(Resources), PDF_NAME(MediaBox),
                                      PDF_NAME(CropBox),  PDF_NAME(BleedBox),  PDF_NAME(TrimBox),
                                      PDF_NAME(ArtBox),   PDF_NAME(Rotate),    PDF_NAME(UserUnit)};
    pdf_obj* root = root_node(ctx, target);
    pdf_obj* page = pdf_new_dict(ctx, target, 8);
    pdf_obj* ref = nullptr;
    pdf_obj* node = nullptr;
    fz_var(ref);
    fz_var(node);
    fz_try(ctx) {
        pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
        for (pdf_obj* key : copied) {
            // Looked up through the source page's ancestors, as a size or resources set on a
            // parent there would be lost under the new parent.
            pdf_obj* value = pdf_dict_get_inheritable(ctx, source_page, key);
            if (value)
                pdf_dict_put_drop(ctx, page, key, pdf_graft_mapped_object(ctx, map, value));
        }
        // Made an indirect object first, since Kids must hold references to pages.
        ref = pdf_add_object(ctx, target, page);
        node = node_for_next_page(ctx, target, root);
        adopt(ctx, node, ref);
        // When the page went straight into the root, adopt has already counted it there; adding
        // one again would make the count too high. Object numbers are compared because two handles
        // can stand for the same object.
        if (pdf_to_num(ctx, node) != pdf_to_num(ctx, root))
            pdf_dict_put_int(ctx, root, PDF_NAME(Count),
                             pdf_dict_get_int(ctx, root, PDF_NAME(Count)) + 1);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, node);
        pdf_drop_obj(ctx, page);
        pdf_drop_obj(ctx, ref);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

} // namespace lumarek::mupdf
