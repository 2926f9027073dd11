#include "services/request_body.h"

namespace lumarek {

namespace {

// The library's compact form has no blanks after its separators; scalars it writes as
// wanted, with malformed UTF-8 replaced rather than thrown on.
std::string scalar_text(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

void append(std::string& out, const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            out += scalar_text(nlohmann::ordered_json(key));
            out += ": ";
            append(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ", ";
            first = false;
            append(out, element);
        }
        out += ']';
    } else {
        out += scalar_text(value);
    }
}

} // namespace

std::string request_body(const nlohmann::ordered_json& value) {
    std::string out;
    append(out, value);
    return out;
}

} // namespace lumarek
