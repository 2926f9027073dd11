/*
 * Packs sentence and technical detail into the one string std::runtime_error holds, and cuts them
 * apart again by the stored length of the sentence. The free functions give callers a text and a
 * kind for other exceptions too.
 */
#include "engine/base/pdf_error.h"

#include "engine/base/error_text.h"

namespace lumarek {

namespace {

std::string logged(const std::string& message, const std::string& detail) {
    return detail.empty() ? message : message + " [" + detail + "]";
}

} // namespace

PdfError::PdfError(Problem problem, const ErrorFacts& facts, const std::string& detail)
    : PdfError(usual_kind(problem), problem, facts, detail) {}

// Texts holds the finished sentence, so the private constructor can both join it into what() and
// measure it.
PdfError::PdfError(ErrorKind kind, Problem problem, const ErrorFacts& facts,
                   const std::string& detail)
    : PdfError(Texts{error_text(problem, facts), detail}, kind, problem) {}

PdfError::PdfError(const Texts& texts, ErrorKind kind, Problem problem)
    : std::runtime_error(logged(texts.message, texts.detail)), kind_(kind), problem_(problem),
      message_size_(texts.message.size()) {}

std::string PdfError::user_message() const {
    return std::string(what(), message_size_);
}

// Undoes logged: a 10-character sentence with detail "abc" makes 16 characters, so 16 - 10 - 3 = 3
// are taken from position 12.
std::string PdfError::detail() const {
    const std::string text = what();
    if (text.size() <= message_size_)
        return {};
    // After " [", without the closing bracket.
    return text.substr(message_size_ + 2, text.size() - message_size_ - 3);
}

std::string user_message(const std::exception& error) {
    if (const auto* pdf_error = dynamic_cast<const PdfError*>(&error))
        return pdf_error->user_message();
    return error.what();
}

std::string user_message(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, hence the check first.
    if (!error)
        return error_text(Problem::Unknown);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return user_message(caught);
    } catch (...) {
        return error_text(Problem::Unknown);
    }
}

ErrorKind error_kind(const std::exception& error) noexcept {
    if (const auto* pdf_error = dynamic_cast<const PdfError*>(&error))
        return pdf_error->kind();
    return ErrorKind::General;
}

ErrorKind error_kind(const std::exception_ptr& error) noexcept {
    if (!error)
        return ErrorKind::General;
    try {
        // Rethrowing is the way to reach the exception behind the pointer; the catch-all keeps
        // foreign types from leaving this noexcept function, which would terminate the program.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return error_kind(caught);
    } catch (...) {
        return ErrorKind::General;
    }
}

} // namespace lumarek
