/*
 * Passes an otherwise uncaught exception to the installed handler, or prints it when there is
 * none. An exception thrown by the handler itself is printed as well.
 */
#include "config/unhandled_error.h"

#include <cstdio>
#include <utility>

namespace lumarek {

namespace {

UnhandledErrorHandler current_handler;

void print_error(std::exception_ptr error) {
    try {
        // An exception_ptr gives no access to its object; rethrowing brings back the type and
        // message.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unbehandelter Fehler: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unbehandelter Fehler unbekannter Art\n");
    }
}

} // namespace

void handle_unhandled_error(std::exception_ptr error) noexcept {
    // std::rethrow_exception must not be given a null pointer.
    if (!error)
        return;
    try {
        if (current_handler)
            current_handler(error);
        else
            print_error(error);
    } catch (...) {
        // An exception leaving this noexcept function would end the program.
        print_error(std::current_exception());
    }
}

void set_unhandled_error_handler(UnhandledErrorHandler handler) {
    current_handler = std::move(handler);
}

} // namespace lumarek
