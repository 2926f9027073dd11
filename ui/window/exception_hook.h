#pragma once

#include "config/unhandled_error.h"

#include <exception>

namespace lumarek {

class ErrorReporter;

// Receives every error that nothing else handled: reports it through `reporter` as
// "Unbehandelter Programmfehler" and, once the application object exists, tells the user
// in a critical box on the GUI thread. Without a reporter the error goes to standard
// error instead of the log.
void exception_hook(std::exception_ptr error, ErrorReporter* reporter);

// The hook bound to a reporter, for set_unhandled_error_handler; the reporter must stay
// until the handler is replaced.
UnhandledErrorHandler exception_hook_for(ErrorReporter* reporter);

} // namespace lumarek
