#include "engine/run/batch_run.h"

#include "engine/cover/file_survey.h"
#include "engine/cover/survey_ahead.h"
#include "engine/pdf/outline.h"
#include "engine/pdf/pdf_document.h"
#include "engine/pdf/source_findings.h"
#include "engine/rules/attachment_index.h"
#include "engine/rules/court_file_names.h"
#include "engine/rules/numbering.h"
#include "engine/run/filing_hints.h"
#include "engine/stamp/index_pages.h"
#include "engine/stamp/page_shrink.h"
#include "engine/stamp/stamping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumarek {

namespace {

// Saving is most of a run's work; beyond a few threads the files' stamping, which goes
// in list order, and the disk set the pace.
constexpr unsigned max_threads = 4;

std::string path_in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name).toStdString();
}

// The merged file's bookmark of one attachment: its label as stamped, on one line, and
// the file's name; the file's own bookmarks beneath it.
OutlineEntry attachment_bookmark(const NumberingOptions& options, int idx, const QString& name,
                                 int first_page, std::vector<OutlineEntry> own) {
    std::string label = number_label(options, attachment_number(options, idx));
    std::replace(label.begin(), label.end(), '\n', ' ');
    return {label + " – " + file_description(name).toStdString(), first_page, false,
            std::move(own)};
}

// Files are stamped and grafted into the merged document one at a time in list order,
// and their copies saved on several threads at once. A file counts only once its copy
// is saved: when a save fails, the files after it were stamped with page numbers that
// counted its pages and grafted behind them, so they are numbered again.
class Run {
  public:
    Run(const BatchJob& job, const BatchCallbacks& callbacks)
        : job(job), callbacks(callbacks),
          out(QDir(job.src).filePath(QString::fromUtf8(output_folder_name))),
          names(copy_names(job.options, job.files)), files(std::size_t(job.files.size())) {}

    BatchResult result() {
        BatchResult result{out, {}, {}, {}, false};
        try {
            number_files(result);
        } catch (const std::exception& error) {
            result.add_error(QString::fromUtf8(output_folder_name), error);
        }
        return result;
    }

  private:
    struct FileState {
        int attempt = 0; // counts the times the file was set back to be numbered again
        bool final = false;
        std::exception_ptr failure;
        long long pages_before = 0; // what its page numbers were counted from
        int pages = 0;
        int merged_first = 0; // its first page in the merged document
        std::optional<OutlineEntry> bookmark;
        SourceFindings findings;
        std::optional<FileSurvey> survey; // once known: before stamping when it shrinks
        QStringList hints;
        bool signature_kept = false;
    };

    // One file on its way from stamping to its saved copy.
    struct Attempt {
        int idx = 0;
        int attempt = 0;
        std::optional<PdfDocument> doc; // stamped, not yet saved
        std::exception_ptr failure;
        bool stamped = false;
    };

    // A reporter that fails must not cut the run short.
    void report(const char* context, const std::exception_ptr& failure) const noexcept {
        if (!callbacks.report)
            return;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            try {
                callbacks.report(context, error);
            } catch (...) {
            }
        } catch (...) {
        }
    }

    void number_files(BatchResult& result) {
        if (!QDir().mkpath(out)) {
            result.add_error(
                QString::fromUtf8(output_folder_name),
                PdfError(Problem::CreateOutputFolder, ErrorFacts::at(out.toStdString())));
            return;
        }
        if (job.options.merge)
            merged = new_pdf();
        if (job.options.check_overlap)
            survey_ahead.emplace(job.src, job.files, job.options, counts_pages_across_files());

        const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 1u, max_threads);
        const unsigned helpers = std::max(1u, std::min(unsigned(job.files.size()), wanted)) - 1;
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back([this] { work(); });
        work();
        for (std::thread& thread : threads)
            thread.join();

        result.errors = file_errors.errors;
        result.error_kinds = file_errors.error_kinds;
        result.stopped = stopped;
        if (survey_ahead)
            survey_ahead->limit(next);
        int files_to_send = numbered;
        std::uint64_t bytes_to_send = copy_bytes;
        std::optional<AttachmentIndex> index;
        if (job.options.attachment_index && !stopped && numbered > 0) {
            index = numbered_index();
            // The merged file opens with the index only when the index itself was written.
            if (const std::optional<std::uint64_t> size = save_index(*index, result)) {
                ++files_to_send;
                bytes_to_send += *size;
            } else {
                index.reset();
            }
        }
        std::uint64_t merged_bytes = 0;
        if (merged) {
            if (!stopped)
                merged_bytes = save_merged(result, index ? &*index : nullptr);
            close_pdf(*merged);
        }
        for (std::size_t idx = 0; idx < files.size(); ++idx) {
            const FileState& file = files[idx];
            if (!file.final || file.failure)
                continue;
            result.hints << file.hints;
            if (job.options.check_overlap)
                result.hints << cover_hints(job.files[int(idx)], survey_of(int(idx)));
        }
        result.hints << message_hints(files_to_send, bytes_to_send, merged_bytes);
    }

    // The numbered files in list order.
    AttachmentIndex numbered_index() const {
        AttachmentIndex index = empty_index(job.options, job.src);
        for (std::size_t idx = 0; idx < files.size(); ++idx) {
            const FileState& file = files[idx];
            if (file.final && !file.failure)
                index.rows.push_back(index_row(job.options, static_cast<long long>(idx),
                                               job.files[int(idx)], file.pages, file.pages_before));
        }
        return index;
    }

    // The size of the index written, or nothing when it could not be.
    std::optional<std::uint64_t> save_index(const AttachmentIndex& index, BatchResult& result) {
        const QString name = QString::fromUtf8(index_file_name);
        try {
            for (std::size_t idx = 0; idx < files.size(); ++idx)
                if (files[idx].final && !files[idx].failure &&
                    names[int(idx)].compare(name, Qt::CaseInsensitive) == 0)
                    throw PdfError(Problem::IndexNameTaken);
            PdfDocument doc = new_pdf();
            insert_index_pages(doc, 0, index);
            const std::string path = path_in(out, name);
            save_pdf(doc, path);
            return std::uint64_t(QFileInfo(QString::fromStdString(path)).size());
        } catch (const std::exception& error) {
            result.add_error(name, error);
            report("Anlagenverzeichnis", std::current_exception());
            return std::nullopt;
        }
    }

    // Puts the index in front of the attachments, each row linked to its attachment's
    // first page, and moves the bookmarks behind it.
    void open_merged_with_index(const AttachmentIndex& index, std::vector<OutlineEntry>& bookmarks,
                                BatchResult& result) {
        const int attachment_pages = count_pages(*merged);
        try {
            const InsertedIndex inserted = insert_index_pages(*merged, 0, index);
            // The bookmarks follow the pages at once, so that a link that fails later
            // leaves them pointing where they should.
            bookmarks = moved_outline(bookmarks, attachment_pages, inserted.pages);
            bookmarks.insert(bookmarks.begin(), OutlineEntry{index_title, 0, false, {}});
            std::size_t row = 0;
            for (const FileState& file : files) {
                if (!file.final || file.failure)
                    continue;
                const IndexRowPlace& place = inserted.rows[row++];
                link_index_row(*merged, place.page, place.box, inserted.pages + file.merged_first);
            }
        } catch (const std::exception& error) {
            result.add_error(QString::fromUtf8(merged_file_name), error);
            report("Anlagenverzeichnis", std::current_exception());
        }
    }

    // The survey of a numbered file: as it was stamped, else from the survey ahead, else
    // made now.
    FileSurvey survey_of(int idx) {
        FileState& file = files[std::size_t(idx)];
        if (!file.survey)
            file.survey = survey_ahead->take(idx, file.pages_before);
        if (!file.survey) {
            try {
                file.survey = survey_file(path_in(job.src, job.files[idx]), job.options, idx,
                                          file.pages_before);
            } catch (const std::exception&) {
                file.survey = FileSurvey();
            }
        }
        return *file.survey;
    }

    void work() noexcept {
        for (;;) {
            Attempt attempt;
            {
                std::lock_guard order(order_mutex);
                if (!claim(attempt))
                    return;
                stamp(attempt);
            }
            if (attempt.doc)
                save_copy(attempt);
            settle(attempt);
        }
    }

    // Under the order lock.
    bool claim(Attempt& attempt) {
        std::lock_guard state(state_mutex);
        if (callbacks.stop && callbacks.stop->load())
            stopped = true;
        if (stopped || next >= int(files.size()))
            return false;
        attempt.idx = next++;
        FileState& file = files[std::size_t(attempt.idx)];
        attempt.attempt = file.attempt;
        file.pages_before = pages_before;
        ++in_flight;
        return true;
    }

    // Under the order lock: opens and stamps the file and grafts its pages.
    void stamp(Attempt& attempt) noexcept {
        FileState& file = files[std::size_t(attempt.idx)];
        const QString& name = job.files[attempt.idx];
        // A working copy that a failure leaves behind is removed.
        std::string working_copy;
        try {
            const std::string source = path_in(job.src, name);
            PdfDocument doc = open_pdf(source);
            const int pages = count_pages(doc);
            // Before stamping, which gives every page a font.
            SourceFindings findings = inspect_source(doc);
            bool signature_kept = false;
            if (findings.signed_field && !findings.encrypted) {
                // The copy is the original with the numbering appended as a new revision,
                // so that its signature stays verifiable for what was signed.
                close_pdf(doc);
                try {
                    doc = open_pdf_for_update(source, path_in(out, names[attempt.idx]));
                    working_copy = doc.state()->updated_file;
                    signature_kept = true;
                } catch (const PdfError&) {
                    doc = open_pdf(source);
                }
            }
            // Shrinking needs the file's survey before its first page is stamped; without
            // it, the survey is only needed for the hints, at the end of the run.
            std::optional<FileSurvey> survey;
            if (job.options.check_overlap && job.options.shrink_content) {
                survey = survey_ahead->take(attempt.idx, file.pages_before);
                if (!survey)
                    survey =
                        survey_document(doc, source, job.options, attempt.idx, file.pages_before);
            }
            const double scale = survey ? survey->content_scale : 1;
            for (int offset = 0; offset < pages; ++offset) {
                PdfPage page = page_at(doc, offset);
                if (scale < 1)
                    shrink_page(page, scale, content_anchor(page_size(page), job.options));
                add_page_numbering(page, job.options, attempt.idx, offset, file.pages_before);
            }
            // The merged document takes the pages before the copy is saved, since saving
            // renumbers the document's objects; so does reading the bookmarks.
            std::optional<OutlineEntry> bookmark;
            if (merged) {
                file.merged_first = count_pages(*merged);
                std::vector<OutlineEntry> own =
                    moved_outline(read_outline(doc), pages, file.merged_first);
                bookmark = attachment_bookmark(job.options, attempt.idx, name, file.merged_first,
                                               std::move(own));
                try {
                    append_pages(*merged, doc);
                } catch (const std::exception&) {
                    take_back_merged_pages(file.merged_first);
                    throw;
                }
            }
            std::lock_guard state(state_mutex);
            file.pages = pages;
            file.bookmark = std::move(bookmark);
            file.findings = std::move(findings);
            file.survey = std::move(survey);
            file.signature_kept = signature_kept;
            pages_before += pages;
            attempt.doc = std::move(doc);
            attempt.stamped = true;
        } catch (...) {
            attempt.failure = std::current_exception();
            if (!working_copy.empty())
                QFile::remove(QString::fromStdString(working_copy));
        }
    }

    void save_copy(Attempt& attempt) noexcept {
        try {
            save_pdf(*attempt.doc, path_in(out, names[attempt.idx]));
        } catch (...) {
            attempt.failure = std::current_exception();
        }
        // Closed on the thread that worked on it.
        attempt.doc.reset();
    }

    void settle(Attempt& attempt) noexcept {
        std::unique_lock state(state_mutex);
        --in_flight;
        in_flight_changed.notify_all();
        if (files[std::size_t(attempt.idx)].attempt != attempt.attempt)
            return; // set back meanwhile: it is numbered again
        const bool later_files_depend = merged || counts_pages_across_files();
        if (attempt.stamped && attempt.failure && later_files_depend) {
            // Lock order: the order lock before the state lock.
            state.unlock();
            std::lock_guard order(order_mutex);
            state.lock();
            if (files[std::size_t(attempt.idx)].attempt != attempt.attempt)
                return;
            number_again_after(attempt.idx, state);
        }
        FileState& file = files[std::size_t(attempt.idx)];
        file.final = true;
        file.failure = attempt.failure;
        if (attempt.failure)
            file.bookmark.reset();
        commit_finished();
    }

    bool counts_pages_across_files() const {
        const auto& numbering = job.options.page_numbering;
        return numbering && numbering->mode == PageNumberMode::Continuous;
    }

    // Under both locks: the file at `idx` failed after it was stamped and grafted.
    void number_again_after(int idx, std::unique_lock<std::mutex>& state) {
        const FileState& failed = files[std::size_t(idx)];
        pages_before = failed.pages_before;
        if (merged)
            take_back_merged_pages(failed.merged_first);
        for (std::size_t later = std::size_t(idx) + 1; later < files.size(); ++later) {
            FileState& file = files[later];
            const int attempt = file.attempt + 1;
            file = FileState();
            file.attempt = attempt;
        }
        next = idx + 1;
        // A copy of a later file still being saved must not land after its new one.
        in_flight_changed.wait(state, [this] { return in_flight == 0; });
    }

    // Once pages cannot be taken back out, the merged document must not be written.
    void take_back_merged_pages(int first) noexcept {
        try {
            truncate_pages(*merged, first);
        } catch (const std::exception&) {
            merged_spoiled = std::current_exception();
        } catch (...) {
            merged_spoiled = std::make_exception_ptr(PdfError(Problem::RemovePages));
        }
    }

    // Under the state lock: errors and progress in list order, each file once.
    void commit_finished() noexcept {
        while (committed < int(files.size()) && files[std::size_t(committed)].final) {
            FileState& file = files[std::size_t(committed)];
            const QString& name = job.files[committed];
            if (file.failure) {
                file_errors.add_error(name, file.failure);
                report("PDF-Verarbeitung", file.failure);
            } else {
                note_numbered(name, names[committed], file);
            }
            ++committed;
            if (callbacks.progress) {
                try {
                    callbacks.progress(committed, name);
                } catch (...) {
                }
            }
        }
    }

    // Under the state lock.
    void note_numbered(const QString& name, const QString& copy_name, FileState& file) {
        file.hints = source_hints(name, file.findings, file.signature_kept, merged.has_value());
        if (!job.options.court_file_names)
            file.hints << copy_name_hints(name, copy_name);
        ++numbered;
        copy_bytes += std::uint64_t(QFileInfo(QDir(out).filePath(copy_name)).size());
    }

    // The size of the merged file written; 0 when none was.
    std::uint64_t save_merged(BatchResult& result, const AttachmentIndex* index) {
        try {
            if (merged_spoiled)
                std::rethrow_exception(merged_spoiled);
            if (count_pages(*merged) == 0)
                return 0;
            std::vector<OutlineEntry> bookmarks;
            for (FileState& file : files)
                if (file.final && !file.failure && file.bookmark)
                    bookmarks.push_back(std::move(*file.bookmark));
            if (index)
                open_merged_with_index(*index, bookmarks, result);
            write_outline(*merged, bookmarks);
            const std::string path = path_in(out, QString::fromUtf8(merged_file_name));
            save_pdf(*merged, path);
            return std::uint64_t(QFileInfo(QString::fromStdString(path)).size());
        } catch (const std::exception& error) {
            result.add_error(QStringLiteral("Zusammengeführte PDF"), error);
            report("PDF-Zusammenführung", std::current_exception());
            return 0;
        }
    }

    const BatchJob& job;
    const BatchCallbacks& callbacks;
    const QString out;
    const QStringList names; // of the copies

    std::optional<PdfDocument> merged;
    // Made with the check on; its threads read only the job.
    std::optional<SurveyAhead> survey_ahead;
    // Set when pages of a failed file could not be taken back out of the merged
    // document; it then must not be written.
    std::exception_ptr merged_spoiled;

    // Held while a file is stamped and grafted, so that this happens in list order.
    std::mutex order_mutex;
    // Guards everything below; taken after the order lock where both are needed.
    std::mutex state_mutex;
    std::condition_variable in_flight_changed;
    std::vector<FileState> files;
    int next = 0;
    int in_flight = 0;
    int committed = 0;
    long long pages_before = 0;
    bool stopped = false;
    BatchResult file_errors; // the files' error lines only, in list order
    int numbered = 0;
    std::uint64_t copy_bytes = 0;
};

} // namespace

QStringList copy_names(const NumberingOptions& options, const QStringList& files) {
    if (!options.court_file_names)
        return files;
    std::vector<long long> numbers;
    try {
        for (qsizetype idx = 0; idx < files.size(); ++idx)
            numbers.push_back(attachment_number(options, idx));
    } catch (const SettingsError&) {
        return files; // every file fails for the missing start number anyway
    }
    return court_file_names(QString::fromStdString(options.prefix), numbers, files);
}

void BatchResult::add_error(const QString& where, const std::exception& error) {
    errors.push_back(where + ": " + QString::fromUtf8(user_message(error)));
    error_kinds.push_back(error_kind(error));
}

void BatchResult::add_error(const QString& where, const std::exception_ptr& error) {
    errors.push_back(where + ": " + QString::fromUtf8(user_message(error)));
    error_kinds.push_back(error_kind(error));
}

BatchResult run_batch(const BatchJob& job, const BatchCallbacks& callbacks) {
    return Run(job, callbacks).result();
}

} // namespace lumarek
