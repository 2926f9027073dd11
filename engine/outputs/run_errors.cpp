#include "engine/outputs/run_errors.h"

namespace lumarek {

void RunErrors::add(const QString& name, const char* context, const std::exception_ptr& failure) {
    lines_.push_back(name + ": " + QString::fromUtf8(user_message(failure)));
    kinds_.push_back(error_kind(failure));
    report(context, failure);
}

void RunErrors::add_unreported(const QString& name, const std::exception& failure) {
    lines_.push_back(name + ": " + QString::fromUtf8(user_message(failure)));
    kinds_.push_back(error_kind(failure));
}

void RunErrors::report(const char* context, const std::exception_ptr& failure) const noexcept {
    if (!sink)
        return;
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
