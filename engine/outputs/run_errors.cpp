/*
 * Keeps a list of failed outputs with the sentence for the user, and passes the exception behind
 * each to an optional sink.
 */
#include "engine/outputs/run_errors.h"

namespace lumarek {

void RunErrors::add(const QString& name, const char* context, const std::exception_ptr& failure) {
    failures_.push_back({name, error_kind(failure), QString::fromStdString(user_message(failure))});
    report(context, failure);
}

// A reporter that fails must not cut the run short.
void RunErrors::report(const char* context, const std::exception_ptr& failure) const noexcept {
    if (!sink)
        return;
    // Rethrowing is the way to get from the pointer to the exception itself; one not derived from
    // std::exception is dropped.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        try {
            sink(context, error);
        } catch (...) {
        }
    } catch (...) {
    }
}

} // namespace lumarek
