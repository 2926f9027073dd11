#pragma once

// Measures and naming that the window's parts share, so that they line up as one form.

namespace lumarek {

// Between the form's rows, and between the groups of a row that wraps.
inline constexpr int row_gap = 10;

// Selectors may get narrower than their longest item and then show what fits.
inline constexpr int selector_min_chars = 10;
inline constexpr int selector_max_chars = 30;

// The style sheet and the tests know a control by its object name.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace lumarek
