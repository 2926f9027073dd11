#pragma once

#include <QString>

#include <exception>

namespace lumarek {

// Where an error arose, as far as the platform tells: its type and message, then the
// calls that led to the place where it is being reported, innermost first. Ends with a
// line feed.
QString exception_trace(const std::exception& error);

} // namespace lumarek
