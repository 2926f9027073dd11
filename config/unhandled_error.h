#pragma once

#include <exception>
#include <functional>

namespace lumarek {

// The one place that errors reach when nothing else handled them: errors escaping an
// event handler, a start-up that failed, a listing that failed. Until a handler is
// installed, the error's message goes to standard error; the application goes on.
void handle_unhandled_error(std::exception_ptr error) noexcept;

using UnhandledErrorHandler = std::function<void(std::exception_ptr)>;
// An empty handler restores the default.
void set_unhandled_error_handler(UnhandledErrorHandler handler);

} // namespace lumarek
