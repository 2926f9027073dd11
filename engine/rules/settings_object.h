#pragma once

#include <nlohmann/json.hpp>

namespace lumarek {

// The settings object keeps its members in file order, so that a load-save cycle
// writes every member back in the place it came from.
using Settings = nlohmann::ordered_json;

} // namespace lumarek
