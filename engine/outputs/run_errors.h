#pragma once

#include "engine/base/pdf_error.h"

#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace lumarek {

// Hears about errors that the vendor should learn of; called from the run's threads.
using ErrorSink = std::function<void(const char* context, const std::exception& error)>;

// Something a run writes besides the copies (the index, the merged file, the output
// folder itself) that it could not write.
struct OutputFailure {
    QString name; // of the output
    ErrorKind kind = ErrorKind::General;
    QString message; // the sentence the user reads
};

// What a run could not write besides the copies, and what the vendor hears of its errors.
class RunErrors {
  public:
    explicit RunErrors(ErrorSink sink) : sink(std::move(sink)) {}

    // The output `name` was not written for `failure`, reported under `context` with its
    // technical detail.
    void add(const QString& name, const char* context, const std::exception_ptr& failure);
    // Tells the vendor of a failure the run records elsewhere.
    void report(const char* context, const std::exception_ptr& failure) const noexcept;

    const std::vector<OutputFailure>& failures() const { return failures_; }

  private:
    const ErrorSink sink;
    std::vector<OutputFailure> failures_;
};

} // namespace lumarek
