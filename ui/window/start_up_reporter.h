#pragma once

#include <memory>

namespace lumarek {

class ErrorReporter;

// The error reporter of the application, writing to error.log in the application folder
// and sending only where settings.json does not switch "Fehlerberichte automatisch
// senden" off, read before anything can go wrong. Null, after saying so on standard
// error, when error.log cannot be opened: the application then runs without a log and
// without reports.
std::unique_ptr<ErrorReporter> start_up_reporter();

} // namespace lumarek
