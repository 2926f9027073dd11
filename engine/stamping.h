#pragma once

#include "engine/pdf_document.h"
#include "engine/settings_object.h"

#include <optional>
#include <string>

namespace lumarek {

inline constexpr const char* text_does_not_fit =
    "Text passt mit diesen Einstellungen nicht auf die Seite.";

struct LabelBox {
    PdfRect box;
    TextAlign align;
};

// The box one label of `lines` lines takes on a page of the given size; pure arithmetic.
LabelBox label_box(PageSize page, const std::string& position, int lines, double font_size,
                   double margin_x, double margin_y, FontMetrics metrics);

// Writes one label; an empty position means the settings' `position`.
void add_number(PdfPage& page, const std::string& label, const Settings& s,
                const std::string& position = {});

struct StampedNumbers {
    long long attachment;
    std::optional<long long> page;
};

StampedNumbers add_page_numbering(PdfPage& page, const Settings& s, long long file_index,
                                  long long page_offset, long long pages_before = 0);

} // namespace lumarek
