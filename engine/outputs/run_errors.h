#pragma once

#include "engine/base/pdf_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace lumarek {

// Hears about errors that the vendor should learn of; called from the run's threads.
using ErrorSink = std::function<void(const char* context, const std::exception& error)>;

// A run's error lines, "NAME: message", one for each file that was not written, and what
// the vendor hears of them.
class RunErrors {
  public:
    explicit RunErrors(ErrorSink sink) : sink(std::move(sink)) {}

    // The line for `failure` under `name` with the sentence the user reads, reported under
    // `context` with its technical detail.
    void add(const QString& name, const char* context, const std::exception_ptr& failure);
    // A line the user reads without a report: the run could not start.
    void add_unreported(const QString& name, const std::exception& failure);

    const QStringList& lines() const { return lines_; }
    // The kind of each line, in the same order.
    const QList<ErrorKind>& kinds() const { return kinds_; }

  private:
    // A reporter that fails must not cut the run short.
    void report(const char* context, const std::exception_ptr& failure) const noexcept;

    const ErrorSink sink;
    QStringList lines_;
    QList<ErrorKind> kinds_;
};

} // namespace lumarek
