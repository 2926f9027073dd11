#include "engine/pdf/pdf_document.h"

#include "engine/pdf/duplicate_objects.h"
#include "engine/pdf/file_stream.h"
#include "engine/pdf/graft_annotations.h"
#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/null_objects.h"
#include "engine/pdf/page_tree.h"
#include "engine/pdf/pdf_handles.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

namespace lumarek {

using mupdf::guarded;

namespace fs = std::filesystem;

namespace {

// The functions below may raise MuPDF's errors: they are called only inside
// mupdf::guarded, or inside an fz_try of their own.

// MuPDF repairs a damaged file when it first meets an object it cannot read, which may be
// long after opening: a repair in the middle of stamping rebuilds the object table under
// the objects stamping has added. Reading every object once at opening lets any repair
// happen before anything is changed. Objects that cannot be read stay unread.
int read_object(fz_context* ctx, pdf_document* doc, int num) {
    pdf_obj* obj = nullptr;
    int read = 0;
    fz_var(obj);
    fz_var(read);
    fz_try(ctx) {
        obj = pdf_load_object(ctx, doc, num);
        read = 1;
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, obj);
    }
    fz_catch(ctx) {
        if (fz_caught(ctx) == FZ_ERROR_MEMORY)
            fz_rethrow(ctx);
    }
    return read;
}

// An object that did not load may be a `null` in an object stream, which is no damage;
// whatever else keeps it from loading stays as it was.
void settle_if_null(fz_context* ctx, pdf_document* doc, int num) {
    fz_try(ctx) {
        mupdf::settle_null_entries(ctx, doc, num);
    }
    fz_catch(ctx) {
        if (fz_caught(ctx) == FZ_ERROR_MEMORY)
            fz_rethrow(ctx);
    }
}

void read_every_object(fz_context* ctx, pdf_document* doc) {
    // The table can grow while it is read: a repair finds objects it did not list.
    for (int num = 1; num < pdf_xref_len(ctx, doc); ++num)
        if (!read_object(ctx, doc, num))
            settle_if_null(ctx, doc, num);
}

// A password of its own keeps the file shut; an owner password alone does not.
int needs_password(fz_context* ctx, pdf_document* doc) {
    return pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, "");
}

// What a damaged file lost, found once every object has been read.
struct Damage {
    int unreadable_page = -1; // index of the first page whose dictionary cannot be read
    int lost_content = -1;    // index of the first page whose content the file no longer holds
};

Damage find_damage(fz_context* ctx, pdf_document* doc) {
    Damage damage;
    const int count = pdf_count_pages(ctx, doc);
    for (int i = 0; i < count && damage.unreadable_page < 0; ++i)
        if (!pdf_is_dict(ctx, pdf_lookup_page_obj(ctx, doc, i)))
            damage.unreadable_page = i;
    // A download cut short: the page is there, its content refers to missing data.
    if (pdf_was_repaired(ctx, doc)) {
        for (int i = 0; i < count && damage.lost_content < 0; ++i) {
            pdf_obj* contents =
                pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, i), PDF_NAME(Contents));
            if (pdf_is_array(ctx, contents)) {
                for (int k = 0; k < pdf_array_len(ctx, contents); ++k)
                    if (!pdf_is_stream(ctx, pdf_array_get(ctx, contents, k)))
                        damage.lost_content = i;
            } else if (contents && !pdf_is_stream(ctx, contents)) {
                damage.lost_content = i;
            }
        }
    }
    return damage;
}

// Every stamped source brings its own copy of the label font. The first copy becomes the
// target's label font, and later pages are pointed at it, so that a merged file carries
// the font once rather than once per source file.
void share_label_font(fz_context* ctx, pdf_graft_map* map, pdf_document* target,
                      pdf_document* source, int first_new_page, fz_font* font) {
    pdf_font_resource_key key;
    pdf_obj* source_font =
        pdf_find_font_resource(ctx, source, PDF_CID_FONT_RESOURCE, 0, font, &key);
    if (!source_font)
        return;
    pdf_obj* copy = nullptr;
    pdf_obj* shared = nullptr;
    fz_var(copy);
    fz_var(shared);
    fz_try(ctx) {
        copy = pdf_graft_mapped_object(ctx, map, source_font);
        shared = pdf_find_font_resource(ctx, target, PDF_CID_FONT_RESOURCE, 0, font, &key);
        if (!shared) {
            shared = pdf_insert_font_resource(ctx, target, &key, copy);
        } else if (pdf_to_num(ctx, copy) != pdf_to_num(ctx, shared)) {
            const int count = pdf_count_pages(ctx, target);
            for (int p = first_new_page; p < count; ++p) {
                pdf_obj* fonts =
                    pdf_dict_getp(ctx, pdf_lookup_page_obj(ctx, target, p), "Resources/Font");
                for (int i = 0; i < pdf_dict_len(ctx, fonts); ++i) {
                    pdf_obj* bound = pdf_dict_get_val(ctx, fonts, i);
                    if (pdf_is_indirect(ctx, bound) &&
                        pdf_to_num(ctx, bound) == pdf_to_num(ctx, copy))
                        pdf_dict_put(ctx, fonts, pdf_dict_get_key(ctx, fonts, i), shared);
                }
            }
        }
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, source_font);
        pdf_drop_obj(ctx, copy);
        pdf_drop_obj(ctx, shared);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

void graft_pages(fz_context* ctx, pdf_document* target, pdf_document* source, int first, int end,
                 fz_font* label_font) {
    pdf_graft_map* map = nullptr;
    fz_var(map);
    fz_try(ctx) {
        const int first_new_page = pdf_count_pages(ctx, target);
        mupdf::refresh_field_appearances(ctx, source, first, end);
        // One map for the whole source, so that objects its pages share are copied once.
        map = pdf_new_graft_map(ctx, target);
        for (int i = first; i < end; ++i)
            mupdf::graft_page_to_end(ctx, map, target, pdf_lookup_page_obj(ctx, source, i));
        mupdf::graft_annotations(ctx, map, source, first, end, target, first_new_page);
        share_label_font(ctx, map, target, source, first_new_page, label_font);
    }
    fz_always(ctx) {
        pdf_drop_graft_map(ctx, map);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

void save_document(fz_context* ctx, pdf_document* doc, const char* path, bool join_pages,
                   mupdf::DuplicateCounts& duplicates) {
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_fonts = 1;
    options.do_compress_images = 1;
    // An owner-protected file (empty user password) is written without its encryption:
    // MuPDF cannot keep it once objects are renumbered, and the filing must stay
    // printable and copyable. The owner's restrictions do not carry over.
    options.do_encrypt = PDF_ENCRYPT_NONE;
    if (join_pages)
        mupdf::join_page_tree(ctx, doc);
    // Duplicates are merged here in time proportional to the document; MuPDF's own search
    // (level 4) compares every pair of objects, which grows with the square of the pages.
    // Level 2 then only drops and renumbers.
    const int searched = mupdf::merge_duplicate_objects(ctx, doc, &duplicates);
    options.do_garbage = searched ? 2 : 4;
    pdf_save_document(ctx, doc, path, &options);
}

// Appends the changes to the file the document was opened from; objects keep their
// numbers and nothing is dropped or merged, so the original bytes stay as they were.
void save_update(fz_context* ctx, pdf_document* doc, const char* path, bool join_pages) {
    pdf_write_options options = pdf_default_write_options;
    options.do_incremental = 1;
    options.do_compress = 1;
    if (join_pages)
        mupdf::join_page_tree(ctx, doc);
    pdf_save_document(ctx, doc, path, &options);
}

// Counts the bytes instead of keeping them: the writer asks where it is to list offsets.
void discard_bytes(fz_context*, void* state, const void*, size_t count) {
    *static_cast<int64_t*>(state) += int64_t(count);
}

int64_t bytes_so_far(fz_context*, void* state) {
    return *static_cast<int64_t*>(state);
}

// Garbage collection as in save_document: the objects a copy holds are those reachable
// from the trailer, and only they must load. Nothing is compressed, as the bytes are not
// kept.
void write_nowhere(fz_context* ctx, pdf_document* doc) {
    int64_t written = 0;
    fz_output* out = fz_new_output(ctx, 64 * 1024, &written, discard_bytes, nullptr, nullptr);
    out->tell = bytes_so_far;
    fz_try(ctx) {
        pdf_write_options options = pdf_default_write_options;
        options.do_garbage = 1;
        options.do_encrypt = PDF_ENCRYPT_NONE;
        pdf_write_document(ctx, doc, out, &options);
        fz_close_output(ctx, out);
    }
    fz_always(ctx) {
        fz_drop_output(ctx, out);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

fz_buffer* render_as_png(fz_context* ctx, pdf_page* page) {
    fz_pixmap* pixmap = nullptr;
    fz_buffer* png = nullptr;
    fz_var(pixmap);
    fz_var(png);
    fz_try(ctx) {
        pixmap = fz_new_pixmap_from_page(ctx, &page->super, fz_scale(2, 2), fz_device_rgb(ctx), 0);
        png = fz_new_buffer_from_pixmap_as_png(ctx, pixmap, fz_default_color_params);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return png;
}

fs::path utf8_path(const std::string& path) {
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string utf8_string(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A name in the target's folder that no other save uses, so the rename is atomic.
fs::path temporary_beside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string tag = std::to_string(random()) + "-" + std::to_string(counter++);
    return target.parent_path() /
           utf8_path("." + utf8_string(target.filename()) + "." + tag + ".tmp");
}

// Below this, a save that failed most likely ran out of space: the write that failed was
// one of MuPDF's buffers, far smaller than this.
constexpr std::uintmax_t nearly_full = 1024 * 1024;

// MuPDF names the file it could not write; the file system tells why, in words the user
// can act on: a full disk, a missing folder, no permission. Removes what the save left.
[[noreturn]] void refuse_unsaved(const fs::path& temporary, const PdfError& failure) {
    std::error_code error;
    // Measured while the failed save's remains still take their space.
    const fs::space_info space = fs::space(temporary.parent_path(), error);
    const bool full = !error && space.available < nearly_full;
    fs::remove(temporary, error);
    if (full)
        throw PdfError(
            ErrorKind::NotWritable, Problem::SaveFile,
            ErrorFacts::because(std::make_error_code(std::errc::no_space_on_device).message()),
            failure.detail());
    errno = 0;
    const bool writable = std::ofstream(temporary, std::ios::binary).good();
    const int cause = errno;
    fs::remove(temporary, error);
    if (!writable && cause != 0)
        throw PdfError(ErrorKind::NotWritable, Problem::SaveFile,
                       ErrorFacts::because(std::generic_category().message(cause)),
                       failure.detail());
    throw failure;
}

} // namespace

// Releasing must not throw: without a context for this thread the object is left alone.
void PdfDocument::Drop::operator()(void* doc) const {
    if (fz_context* ctx = mupdf::context_if_available())
        pdf_drop_document(ctx, static_cast<pdf_document*>(doc));
}

void PdfPage::Drop::operator()(void* page) const {
    if (fz_context* ctx = mupdf::context_if_available())
        fz_drop_page(ctx, &static_cast<pdf_page*>(page)->super);
}

void* document_handle(const PdfDocument& doc) {
    return doc.doc_.get();
}

void* page_handle(const PdfPage& page) {
    return page.page_.get();
}

PdfDocument::PdfDocument() = default;
PdfDocument::PdfDocument(void* doc) : doc_(doc), state_(std::make_shared<DocumentState>()) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() = default;

PdfPage::PdfPage(void* page, std::shared_ptr<DocumentState> state)
    : page_(page), state_(std::move(state)) {}
PdfPage::PdfPage(PdfPage&&) noexcept = default;
PdfPage& PdfPage::operator=(PdfPage&&) noexcept = default;
PdfPage::~PdfPage() = default;

// A saved document's objects were renumbered and merged in memory; working on it
// further has been seen to corrupt files or crash.
void refuse_if_saved(const DocumentState& state) {
    if (state.saved)
        throw PdfError(Problem::AlreadySaved);
}

namespace {

// MuPDF only says that it cannot open the file; the file system tells whether it is gone
// or kept from being read, which the user can do something about. Anything else is the
// file's own fault.
[[noreturn]] void refuse_to_open(const std::string& path, const PdfError& failure) {
    const fs::path file = utf8_path(path);
    std::error_code error;
    if (fs::status(file, error).type() == fs::file_type::not_found)
        throw PdfError(Problem::FileGone, {}, failure.detail());
    errno = 0;
    if (!std::ifstream(file, std::ios::binary) && errno != 0)
        throw PdfError(ErrorKind::NotReadable, Problem::ReadFile,
                       ErrorFacts::because(std::generic_category().message(errno)),
                       failure.detail());
    throw failure;
}

pdf_document* open_from_stream(fz_context* ctx, const char* path) {
    fz_stream* file = mupdf::open_file_stream(ctx, path);
    pdf_document* doc = nullptr;
    fz_try(ctx) {
        doc = pdf_open_document_with_stream(ctx, file);
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, file);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return doc;
}

// Owned by the caller from here.
pdf_document* open_document(fz_context* ctx, const std::string& path) {
    const char* file = path.c_str();
    try {
        return guarded(ctx, Problem::OpenFile, [&] { return open_from_stream(ctx, file); });
    } catch (const PdfError& failure) {
        refuse_to_open(path, failure);
    }
}

void refuse_if_locked(fz_context* ctx, pdf_document* opened, const std::string& password = {}) {
    if (!guarded(ctx, Problem::OpenFile, [&] { return needs_password(ctx, opened); }))
        return;
    if (password.empty())
        throw PdfError(Problem::PasswordNeeded);
    const char* given = password.c_str();
    if (!guarded(ctx, Problem::OpenFile,
                 [&] { return pdf_authenticate_password(ctx, opened, given); }))
        throw PdfError(Problem::WrongPassword);
}

} // namespace

PdfDocument open_pdf(const std::string& path, const std::string& password) {
    fz_context* ctx = mupdf::context();
    PdfDocument doc(open_document(ctx, path));
    pdf_document* opened = raw(doc);
    refuse_if_locked(ctx, opened, password);
    guarded(ctx, Problem::ReadFile, [&] { read_every_object(ctx, opened); });
    // Whatever keeps the pages from being read once the file is open is damage to it.
    const mupdf::Task unreadable_pages(ErrorKind::Damaged, Problem::ReadPages);
    // A damaged file can come back from MuPDF's repair without a single page; numbering
    // it would report success for an empty copy.
    if (guarded(ctx, unreadable_pages, [&] { return pdf_count_pages(ctx, opened); }) <= 0)
        throw PdfError(Problem::NoReadablePages);
    // Everything below visits every page: a look-up must not pass all pages before it.
    doc.state()->pages_in_nodes = guarded(
        ctx, unreadable_pages, [&] { return mupdf::split_flat_page_tree(ctx, opened) != 0; });
    // Numbering what the repair kept would hand out blank pages as a numbered copy.
    const Damage damage = guarded(ctx, unreadable_pages, [&] { return find_damage(ctx, opened); });
    if (damage.unreadable_page >= 0)
        throw PdfError(Problem::PageUnreadable, ErrorFacts::on_page(damage.unreadable_page + 1));
    if (damage.lost_content >= 0)
        throw PdfError(Problem::PageContentLost, ErrorFacts::on_page(damage.lost_content + 1));
    return doc;
}

PdfDocument open_pdf_to_read(const std::string& path, const std::string& password) {
    fz_context* ctx = mupdf::context();
    PdfDocument doc(open_document(ctx, path));
    pdf_document* opened = raw(doc);
    refuse_if_locked(ctx, opened, password);
    doc.state()->pages_in_nodes =
        guarded(ctx, mupdf::Task(ErrorKind::Damaged, Problem::ReadPages),
                [&] { return mupdf::split_flat_page_tree(ctx, opened) != 0; });
    return doc;
}

PdfDocument open_pdf_for_update(const std::string& path, const std::string& target) {
    const fs::path copy = temporary_beside(utf8_path(target));
    const std::string working_copy = utf8_string(copy);
    std::error_code error;
    fs::copy_file(utf8_path(path), copy, fs::copy_options::overwrite_existing, error);
    if (error)
        throw PdfError(Problem::CopyFile, ErrorFacts::because(error.message()));
    try {
        PdfDocument doc = open_pdf(working_copy);
        fz_context* ctx = mupdf::context();
        pdf_document* opened = raw(doc);
        if (!guarded(ctx, Problem::ReadFile,
                     [&] { return pdf_can_be_saved_incrementally(ctx, opened); }))
            throw PdfError(Problem::NotUpdatable);
        doc.state()->updated_file = working_copy;
        return doc;
    } catch (const PdfError&) {
        fs::remove(copy, error);
        throw;
    }
}

PdfDocument new_pdf() {
    fz_context* ctx = mupdf::context();
    return PdfDocument(
        guarded(ctx, Problem::NewDocument, [&] { return pdf_create_document(ctx); }));
}

int count_pages(const PdfDocument& doc) {
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    return guarded(ctx, Problem::ReadPages, [&] { return pdf_count_pages(ctx, d); });
}

PdfPage page_at(PdfDocument& doc, int index) {
    if (index < 0 || index >= count_pages(doc))
        throw PdfError(Problem::NoSuchPage, ErrorFacts::on_page(index + 1));
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    return PdfPage(guarded(ctx, {Problem::ReadPage, ErrorFacts::on_page(index + 1)},
                           [&] { return pdf_load_page(ctx, d, index); }),
                   doc.state());
}

PageSize page_size(const PdfPage& page) {
    fz_context* ctx = mupdf::context();
    pdf_page* p = raw(page);
    const fz_rect rect =
        guarded(ctx, Problem::ReadPageSize, [&] { return fz_bound_page(ctx, &p->super); });
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}

void append_pages(PdfDocument& target, PdfDocument& source, std::optional<int> page) {
    refuse_if_saved(*target.state());
    refuse_if_saved(*source.state());
    const int count = count_pages(source);
    const int first = page.value_or(0);
    const int end = page ? first + 1 : count;
    if (first < 0 || end > count)
        throw PdfError(Problem::NoSuchPage, ErrorFacts::on_page(first + 1));
    fz_context* ctx = mupdf::context();
    fz_font* label_font = mupdf::helvetica(ctx);
    target.state()->pages_in_nodes = true;
    pdf_document* to = raw(target);
    pdf_document* from = raw(source);
    guarded(ctx, Problem::CopyPages, [&] { graft_pages(ctx, to, from, first, end, label_font); });
}

void truncate_pages(PdfDocument& doc, int first) {
    const int count = count_pages(doc);
    if (first >= count)
        return;
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    guarded(ctx, Problem::RemovePages, [&] { pdf_delete_page_range(ctx, d, first, count); });
}

void save_pdf(PdfDocument& doc, const std::string& path) {
    refuse_if_saved(*doc.state());
    const fs::path target = utf8_path(path);
    const bool update = !doc.state()->updated_file.empty();
    const fs::path temporary =
        update ? utf8_path(doc.state()->updated_file) : temporary_beside(target);
    doc.state()->saved = true;
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    const std::string file = utf8_string(temporary);
    const char* written = file.c_str();
    const bool join_pages = doc.state()->pages_in_nodes;
    mupdf::DuplicateCounts duplicates{};
    std::error_code ignored;
    try {
        guarded(ctx, Problem::SaveFile, [&] {
            if (update)
                save_update(ctx, d, written, join_pages);
            else
                save_document(ctx, d, written, join_pages, duplicates);
        });
    } catch (const PdfError& failure) {
        refuse_unsaved(temporary, failure);
    }
    doc.state()->duplicate_search = {duplicates.objects, duplicates.comparisons, duplicates.merged};
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, ignored);
        throw PdfError(ErrorKind::NotWritable, Problem::SaveFile,
                       ErrorFacts::because(error.message()));
    }
}

void check_copy_writable(PdfDocument& doc) {
    refuse_if_saved(*doc.state());
    doc.state()->saved = true;
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    // Only the file's own objects can make a save to nowhere fail: it is damaged.
    guarded(ctx, mupdf::Task(ErrorKind::Damaged, Problem::SaveFile),
            [&] { write_nowhere(ctx, d); });
}

void close_pdf(PdfDocument& doc) {
    doc = PdfDocument();
}

FontMetrics helvetica_metrics() {
    static std::once_flag once;
    static FontMetrics metrics;
    std::call_once(once, [] {
        fz_context* ctx = mupdf::context();
        fz_font* font = mupdf::helvetica(ctx);
        float ascender = 0, descender = 0;
        guarded(ctx, Problem::ReadFontMetrics, [&] {
            ascender = fz_font_ascender(ctx, font);
            descender = fz_font_descender(ctx, font);
        });
        metrics = {ascender, descender};
    });
    return metrics;
}

std::vector<unsigned char> render_png(PdfPage& page) {
    fz_context* ctx = mupdf::context();
    pdf_page* p = raw(page);
    fz_buffer* png = guarded(ctx, Problem::RenderPage, [&] { return render_as_png(ctx, p); });
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, png, &data);
    std::vector<unsigned char> bytes;
    try {
        bytes.assign(data, data + size);
    } catch (...) {
        fz_drop_buffer(ctx, png);
        throw;
    }
    fz_drop_buffer(ctx, png);
    return bytes;
}

} // namespace lumarek
