#pragma once

#include "engine/base/recognised_page.h"

#include <optional>
#include <string>

namespace lumarek {

class PdfPage;

// The resolution of a scan that covers the page as its one image, in pixels per inch;
// empty for any other page.
std::optional<double> scan_resolution(PdfPage& page);

// The page's content (no annotations) in grey as `render` says: `render.dpi` pixels per
// inch, turned `render.quarter_turns` times clockwise.
GreyImage render_grey(PdfPage& page, const PageRender& render);

// A digest of what the page shows: its content streams and the streams of its images and
// forms as stored, its boxes and its rotation. Pages that look alike share it.
std::string page_content_key(PdfPage& page);

} // namespace lumarek
