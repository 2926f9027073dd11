#pragma once

#include "engine/pdf/mupdf_context.h"

namespace lumarek::mupdf {

// MuPDF finds page n by walking the page tree from its root; a node's /Count lets it skip
// the node's pages, but in a flat tree (all pages directly below the root, as most
// writers and MuPDF's own page insertion make it) it passes every page before page n.
// Visiting all pages of a file that way takes time that grows with the square of its
// pages. While a document is worked on, its pages therefore hang below intermediate
// nodes of at most `page_node_size` pages each; before it is saved the tree is made flat
// again, so that the file is written as before and the nodes are left out as garbage.
inline constexpr int page_node_size = 128;

// Moves the pages of a flat tree of more than page_node_size pages below intermediate
// nodes. Returns whether it did; other trees are left as they are.
int split_flat_page_tree(fz_context* ctx, pdf_document* doc);

// Puts the pages of every intermediate node directly below the root again, in order.
void join_page_tree(fz_context* ctx, pdf_document* doc);

// Grafts the page onto the end of the target's page tree, into its last intermediate node
// or a new one. Copies what pdf_graft_mapped_page copies: the content, resources, boxes,
// /Rotate and /UserUnit, inherited values resolved; nothing that points at other pages.
// (MuPDF's own insertion first looks up the last page, a walk past every page of a flat
// tree.) A target whose root holds pages directly gets the page there.
void graft_page_to_end(fz_context* ctx, pdf_graft_map* map, pdf_document* target,
                       pdf_obj* source_page);

} // namespace lumarek::mupdf
