#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace lumarek {

// The JSON text the vendor's server receives: members in the order they were added,
// ", " and ": " between items, every non-ASCII character escaped as \uXXXX (surrogate
// pairs beyond the basic plane), so the text is pure ASCII.
std::string request_body(const nlohmann::ordered_json& value);

} // namespace lumarek
