#pragma once

#include <string>

namespace lumarek {

// A failed exchange as the user reads it: a German sentence that says what went wrong
// and what to do, then the HTTP client's own words in parentheses, which the error log
// and the vendor's support need. `curl_code` is the client's result code.
std::string network_failure_text(int curl_code, const std::string& technical);

} // namespace lumarek
