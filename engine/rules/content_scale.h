#pragma once

#include "engine/base/page_geometry.h"
#include "engine/rules/numbering_options.h"

#include <cstdint>
#include <optional>

namespace lumarek {

// Shrinking a page's content to make room for its labels, as plain arithmetic in page
// space. Content shrinks in whole percent from 100 % down to at most fewest_percent, so
// that the pages of one file can share one scale and the user reads the exact figure.
inline constexpr int fewest_percent = 80;
inline constexpr int percent_steps = 100 - fewest_percent + 1;

// A set of content scales: bit k stands for (100 − k) %.
using ScaleSet = std::uint32_t;

// Whether a file's content shrinks where a label would cover it: shrinking works from the
// check's findings, so it needs the check on.
bool shrinks_content(const NumberingOptions& options);

struct PagePoint {
    double x = 0, y = 0;
};

// Where content shrinks towards: horizontally centred, away from the labels' edge (the
// top when every label sits in the footer, the bottom when every one sits in the header,
// the middle when they sit in both).
PagePoint shrink_anchor(PageSize page, bool labels_on_top, bool labels_on_bottom);

// The part of the page whose content lands in `box`, wholly or partly, under some scale
// of `steps` steps down from 100 % towards `anchor`; empty when none does.
PdfRect reach_of(const PdfRect& box, PagePoint anchor, int steps, PageSize page);

// The scales of the first `steps` steps under which the area `spot` lands partly in `box`.
ScaleSet scales_landing(const PdfRect& spot, const PdfRect& box, PagePoint anchor, int steps);

// The largest scale in percent of the first `steps` steps that `covered` leaves free, or
// none when it covers each of them.
std::optional<int> largest_free_percent(ScaleSet covered, int steps);

} // namespace lumarek
