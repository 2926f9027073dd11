#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace lumarek {

// Hears about errors that the vendor should learn of; called from the run's threads.
using ErrorSink = std::function<void(const char* context, const std::exception& error)>;

// The message of an error line: what the user reads about `failure`.
QString message_of(const std::exception_ptr& failure);

// A run's error lines, "NAME: message", one for each file that was not written, and what
// the vendor hears of them.
class RunErrors {
  public:
    explicit RunErrors(ErrorSink sink) : sink(std::move(sink)) {}

    // The line for `failure` under `name`, reported under `context`.
    void add(const QString& name, const char* context, const std::exception_ptr& failure);
    // A line the user reads without a report: the run could not start.
    void add_line(const QString& line) { lines_.push_back(line); }

    const QStringList& lines() const { return lines_; }

  private:
    // A reporter that fails must not cut the run short.
    void report(const char* context, const std::exception_ptr& failure) const noexcept;

    const ErrorSink sink;
    QStringList lines_;
};

} // namespace lumarek
