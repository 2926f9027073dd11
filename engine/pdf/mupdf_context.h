#pragma once

// MuPDF's context handling for the engine: one context per thread, cloned from a base
// context with real locks, and the error shims that keep fz_try inside plain C-style
// blocks. Included only by engine sources.

#include "engine/base/error_text.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <type_traits>
#include <utility>

namespace lumarek::mupdf {

// This thread's context, created on first use and dropped when the thread ends.
fz_context* context();
// The same, or nullptr where none can be made; never throws.
fz_context* context_if_available() noexcept;

// While it lives, the thread's context is cloned from a base context of its own, with
// its own locks and store, instead of the one all other threads share. MuPDF takes a lock
// around every allocation and every change of a reference count, so threads that share
// the locks wait on each other all the time; a worker whose documents and objects never
// meet another thread's need not. Made on the thread, before its first context(); every
// document and page made under it is gone before it ends.
class OwnContext {
  public:
    OwnContext() noexcept;
    ~OwnContext();
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;

  private:
    bool made = false;
};

// MuPDF's built-in Helvetica face, loaded from a copy of its data so that it can be
// embedded; one per thread.
fz_font* helvetica(fz_context* ctx);

// What an fz_catch block saw. Filled inside fz_catch with plain C calls only; the C++
// exception is thrown after the fz_try/fz_catch block has been left.
struct Failure {
    int code = 0;
    char message[512] = {};
    bool failed() const { return code != 0; }
};

void capture(fz_context* ctx, Failure& failure);

// What a guarded call was doing: the error it becomes when MuPDF fails.
struct Task {
    Task(Problem problem, ErrorFacts facts = {})
        : kind(usual_kind(problem)), problem(problem), facts(std::move(facts)) {}
    Task(ErrorKind kind, Problem problem) : kind(kind), problem(problem) {}

    ErrorKind kind;
    Problem problem;
    ErrorFacts facts;
};

// Throws the task's PdfError when the failure is set, with MuPDF's message as its
// technical detail: the one place where MuPDF's errors become the engine's. MuPDF's
// messages name objects and offsets, which tell the user nothing; they go to the log.
void throw_if_failed(const Failure& failure, const Task& task);

// Runs `op()` inside fz_try and throws after the block when MuPDF raised an error. MuPDF's
// error jump skips the frames of `op` and what it calls, so `op` is a lambda that holds
// plain data only: no string, container or other object with a destructor.
template <typename Op> auto guarded(fz_context* ctx, const Task& task, Op op) -> decltype(op()) {
    static_assert(std::is_trivially_destructible_v<Op>);
    using Result = decltype(op());
    Failure failure;
    if constexpr (std::is_void_v<Result>) {
        fz_try(ctx) {
            op();
        }
        fz_catch(ctx) {
            capture(ctx, failure);
        }
        throw_if_failed(failure, task);
    } else {
        static_assert(std::is_trivially_copyable_v<Result>);
        Result result{};
        fz_var(result);
        fz_try(ctx) {
            result = op();
        }
        fz_catch(ctx) {
            capture(ctx, failure);
        }
        throw_if_failed(failure, task);
        return result;
    }
}

} // namespace lumarek::mupdf
