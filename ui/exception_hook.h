#pragma once

#include <exception>

namespace lumarek {

// Receives every error that nothing else handled (installed with
// set_unhandled_error_handler): reports it as "Unbehandelter Programmfehler" and, once
// the application object exists, tells the user in a critical box on the GUI thread.
// Without REPORTER the error goes to standard error instead of the log.
void exception_hook(std::exception_ptr error);

} // namespace lumarek
