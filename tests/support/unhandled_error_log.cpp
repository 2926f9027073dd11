/*
 * Turns each exception given to the handler into a line of text, with a fixed text for those not
 * derived from std::exception.
 */
#include "tests/support/unhandled_error_log.h"

#include "config/unhandled_error.h"

#include <stdexcept>

namespace lumarek::testing {

UnhandledErrorLog::UnhandledErrorLog() {
    set_unhandled_error_handler([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            messages << QString::fromUtf8(e.what());
        } catch (...) {
            messages << QStringLiteral("(unknown error)");
        }
    });
}

UnhandledErrorLog::~UnhandledErrorLog() {
    // The handler holds this object's address and must not outlive it.
    set_unhandled_error_handler({});
}

} // namespace lumarek::testing
