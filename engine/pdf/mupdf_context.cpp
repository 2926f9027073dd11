#include "engine/pdf/mupdf_context.h"

#include "engine/base/pdf_error.h"
#include "engine/pdf/brief_lock.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace lumarek::mupdf {

namespace {

BriefLock lock_table[FZ_LOCK_MAX];

void lock(void* user, int index) {
    static_cast<BriefLock*>(user)[index].lock();
}
void unlock(void* user, int index) {
    static_cast<BriefLock*>(user)[index].unlock();
}

// MuPDF prints every error and warning to stderr by default; errors reach the caller as
// exceptions and warnings (mostly about repaired files) are not the user's business.
void ignore_message(void*, const char*) {}

void silence(fz_context* ctx) {
    fz_set_error_callback(ctx, ignore_message, nullptr);
    fz_set_warning_callback(ctx, ignore_message, nullptr);
}

fz_context* new_base_context(fz_locks_context* locks) {
    fz_context* ctx = fz_new_context(nullptr, locks, FZ_STORE_DEFAULT);
    if (ctx) {
        silence(ctx);
        fz_register_document_handlers(ctx);
    }
    return ctx;
}

// The contexts of the process are clones of this one, so they share the locks, the
// resource store and the glyph cache. It is never dropped: clones live on other threads
// until they end.
struct Base {
    fz_locks_context locks{lock_table, lock, unlock};
    fz_context* ctx = new_base_context(&locks);
    std::mutex clone_mutex;
};

// A base of its own locks the allocations, the store and the glyph cache, which are its
// own, with locks of its own. FreeType's lock also guards what MuPDF keeps for the whole
// process (the allocator hooks of its image and shaping libraries): it stays the one all
// contexts share.
BriefLock& own_lock_of(void* user, int index) {
    return index == FZ_LOCK_FREETYPE ? lock_table[index] : static_cast<BriefLock*>(user)[index];
}
void lock_own(void* user, int index) {
    own_lock_of(user, index).lock();
}
void unlock_own(void* user, int index) {
    own_lock_of(user, index).unlock();
}

// The base of a thread that keeps to itself (OwnContext); only that thread clones it.
struct OwnBase {
    BriefLock lock_table[FZ_LOCK_MAX];
    fz_locks_context locks{lock_table, lock_own, unlock_own};
    fz_context* ctx = new_base_context(&locks);

    OwnBase() = default;
    OwnBase(const OwnBase&) = delete;
    OwnBase& operator=(const OwnBase&) = delete;
    ~OwnBase() {
        if (ctx)
            fz_drop_context(ctx);
    }
};

Base& base() {
    static Base* instance = new Base;
    return *instance;
}

struct ThreadContext {
    fz_context* ctx = nullptr;
    fz_font* helvetica = nullptr;
    std::unique_ptr<OwnBase> own_base;

    ~ThreadContext() { drop(); }

    // The clone before its base.
    void drop() {
        if (ctx) {
            fz_drop_font(ctx, helvetica);
            fz_drop_context(ctx);
        }
        ctx = nullptr;
        helvetica = nullptr;
        own_base.reset();
    }
};

thread_local ThreadContext thread_context;

fz_font* load_helvetica(fz_context* ctx, Failure& failure) {
    fz_font* font = nullptr;
    fz_buffer* data = nullptr;
    fz_var(font);
    fz_var(data);
    fz_try(ctx) {
        int size = 0;
        const unsigned char* face = fz_lookup_base14_font(ctx, "Helvetica", &size);
        if (!face)
            fz_throw(ctx, FZ_ERROR_GENERIC, "built-in Helvetica missing");
        data = fz_new_buffer_from_copied_data(ctx, face, size_t(size));
        font = fz_new_font_from_buffer(ctx, "Helvetica", data, 0, 0);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx) {
        capture(ctx, failure);
    }
    return font;
}

} // namespace

fz_context* context() {
    if (!thread_context.ctx) {
        if (const OwnBase* own = thread_context.own_base.get(); own && own->ctx) {
            thread_context.ctx = fz_clone_context(own->ctx);
        } else {
            Base& b = base();
            if (!b.ctx)
                throw PdfError(Problem::StartLibrary);
            std::lock_guard guard(b.clone_mutex);
            thread_context.ctx = fz_clone_context(b.ctx);
        }
        if (!thread_context.ctx)
            throw PdfError(Problem::StartLibrary);
        silence(thread_context.ctx);
    }
    return thread_context.ctx;
}

// A thread that has a context already keeps it: its objects may be in use. Without
// memory for a base of its own, the thread shares the common one.
OwnContext::OwnContext() noexcept {
    if (!thread_context.ctx && !thread_context.own_base) {
        thread_context.own_base.reset(new (std::nothrow) OwnBase);
        made = bool(thread_context.own_base);
    }
}

OwnContext::~OwnContext() {
    if (made)
        thread_context.drop();
}

fz_context* context_if_available() noexcept {
    try {
        return context();
    } catch (...) {
        return nullptr;
    }
}

fz_font* helvetica(fz_context* ctx) {
    if (!thread_context.helvetica) {
        Failure failure;
        fz_font* font = load_helvetica(ctx, failure);
        throw_if_failed(failure, Problem::LoadFont);
        thread_context.helvetica = font;
    }
    return thread_context.helvetica;
}

void capture(fz_context* ctx, Failure& failure) {
    failure.code = fz_caught(ctx);
    if (failure.code == 0)
        failure.code = FZ_ERROR_GENERIC;
    const char* message = fz_caught_message(ctx);
    std::strncpy(failure.message, message ? message : "", sizeof failure.message - 1);
}

void throw_if_failed(const Failure& failure, const Task& task) {
    if (!failure.failed())
        return;
    // Memory running out says nothing about the file: it is no damage to repair.
    const ErrorKind kind = failure.code == FZ_ERROR_MEMORY ? ErrorKind::General : task.kind;
    throw PdfError(kind, task.problem, task.facts, failure.message);
}

} // namespace lumarek::mupdf
