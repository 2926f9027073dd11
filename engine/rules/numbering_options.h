#pragma once

#include "engine/rules/options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumarek {

enum class Band { Top, Bottom };
enum class Align { Left, Centre, Right };

struct Placement {
    Band band = Band::Bottom;
    Align align = Align::Right;
    bool operator==(const Placement&) const = default;
};

// Any text is read, by exact comparison: "Oben…" is the top band, everything else the
// bottom; "…links" is left, "…mittig" centred, everything else right.
Placement read_position(std::string_view name);

enum class Separator { Space, LineBreak };
enum class PageNumberMode { Continuous, PerAttachment };

struct PageNumbering {
    long long start_no = 1;
    PageNumberMode mode = PageNumberMode::Continuous;
    Placement placement;
    // The page number's position names the label's exactly: one label carries both.
    bool joined = false;
    bool operator==(const PageNumbering&) const = default;
};

// What decides the labels' text and where they sit: two runs whose geometry is equal
// stamp the same labels in the same places.
struct LabelGeometry {
    long long start_no = 1;
    std::string prefix;
    Separator separator = Separator::Space;
    Placement position;
    double font_size = 10;
    double margin_x = 0; // points
    double margin_y = 0; // points
    std::optional<PageNumbering> page_numbering;
    bool operator==(const LabelGeometry&) const = default;
};

// The options in the engine's own terms: the switches as the form holds them, the rest
// typed for stamping.
struct NumberingOptions : Switches, LabelGeometry {
    const LabelGeometry& geometry() const { return *this; }
    // What one message may carry when the copies are split into messages.
    std::uint64_t message_limit = 190'000'000;
};

NumberingOptions numbering_options(const Options& values);

} // namespace lumarek
