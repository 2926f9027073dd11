#pragma once

#include <QString>

#include <exception>

namespace lumarek {

// Where the engine hands errors that the vendor should hear about. The process-wide
// reporter installs itself here; until it does, there is none and nothing is reported.
class ExceptionReporter {
  public:
    virtual ~ExceptionReporter() = default;
    // Called from any thread.
    virtual void report_exception(const QString& context, const std::exception& error) = 0;
};

ExceptionReporter* exception_reporter();
void install_exception_reporter(ExceptionReporter* reporter);

} // namespace lumarek
