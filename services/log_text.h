#pragma once

#include <QString>

#include <optional>

namespace lumarek {

// The whole text of the error log for review: bytes that are not UTF-8 become U+FFFD,
// CR LF and CR become LF. Nothing when the file does not exist; throws
// std::runtime_error with the system's description when it cannot be read.
std::optional<QString> read_log_text(const QString& path);

} // namespace lumarek
