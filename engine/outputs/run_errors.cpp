#include "engine/outputs/run_errors.h"

namespace lumarek {

QString message_of(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler.");
    }
}

void RunErrors::add(const QString& name, const char* context, const std::exception_ptr& failure) {
    lines_.push_back(name + ": " + message_of(failure));
    report(context, failure);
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
