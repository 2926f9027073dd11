#include "engine/rules/content_scale.h"

#include <algorithm>
#include <limits>

namespace lumarek {

namespace {

double scale_of_step(int step) {
    return (100 - step) / 100.0;
}

// Narrows (low, high) to the scales s > 0 under which [anchor + s·(from − anchor),
// anchor + s·(to − anchor)] overlaps (box_from, box_to) on one axis.
void narrow(double from, double to, double box_from, double box_to, double anchor, double& low,
            double& high) {
    const double near = from - anchor;
    const double far = to - anchor;
    const double box_near = box_from - anchor;
    const double box_far = box_to - anchor;
    // The spot's start stays before the box's end: s·near < box_far.
    if (near > 0)
        high = std::min(high, box_far / near);
    else if (near < 0)
        low = std::max(low, box_far / near);
    else if (box_far <= 0)
        high = 0;
    // The spot's end comes after the box's start: s·far > box_near.
    if (far > 0)
        low = std::max(low, box_near / far);
    else if (far < 0)
        high = std::min(high, box_near / far);
    else if (box_near >= 0)
        high = 0;
}

// The span of `from`..`to` whose points reach [box_from, box_to] on one axis for scales
// down to `fewest`.
void reach(double box_from, double box_to, double anchor, double fewest, double& from, double& to) {
    from = std::min(box_from, anchor + (box_from - anchor) / fewest);
    to = std::max(box_to, anchor + (box_to - anchor) / fewest);
}

} // namespace

bool shrinks_content(const NumberingOptions& options) {
    return options.check_overlap && options.shrink_content;
}

PagePoint shrink_anchor(PageSize page, bool labels_on_top, bool labels_on_bottom) {
    double y = 0;
    if (labels_on_top && labels_on_bottom)
        y = page.height / 2;
    else if (labels_on_top)
        y = page.height;
    return {page.width / 2, y};
}

PdfRect reach_of(const PdfRect& box, PagePoint anchor, int steps, PageSize page) {
    const double fewest = scale_of_step(steps - 1);
    PdfRect out;
    reach(box.left, box.right, anchor.x, fewest, out.left, out.right);
    reach(box.top, box.bottom, anchor.y, fewest, out.top, out.bottom);
    out.left = std::max(out.left, 0.0);
    out.top = std::max(out.top, 0.0);
    out.right = std::min(out.right, page.width);
    out.bottom = std::min(out.bottom, page.height);
    if (out.right <= out.left || out.bottom <= out.top)
        return {};
    return out;
}

ScaleSet scales_landing(const PdfRect& spot, const PdfRect& box, PagePoint anchor, int steps) {
    double low = 0;
    double high = std::numeric_limits<double>::infinity();
    narrow(spot.left, spot.right, box.left, box.right, anchor.x, low, high);
    narrow(spot.top, spot.bottom, box.top, box.bottom, anchor.y, low, high);
    ScaleSet landing = 0;
    for (int step = 0; step < steps; ++step) {
        const double scale = scale_of_step(step);
        if (low < scale && scale < high)
            landing |= ScaleSet(1) << step;
    }
    return landing;
}

std::optional<int> largest_free_percent(ScaleSet covered, int steps) {
    for (int step = 0; step < steps; ++step)
        if (!(covered & (ScaleSet(1) << step)))
            return 100 - step;
    return std::nullopt;
}

} // namespace lumarek
