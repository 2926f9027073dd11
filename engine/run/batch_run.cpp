#include "engine/run/batch_run.h"

#include "engine/cover/survey_ahead.h"
#include "engine/office/office_conversion.h"
#include "engine/outputs/message_folders.h"
#include "engine/outputs/run_outputs.h"
#include "engine/rules/court_file_names.h"
#include "engine/rules/numbering.h"
#include "engine/rules/pdf_listing.h"
#include "engine/run/file_pipeline.h"
#include "engine/run/filing_hints.h"
#include "engine/run/recognition_ahead.h"
#include "engine/run/recognition_hints.h"

#include <QDir>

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

SourceRef source_in(const BatchJob& job, const QString& name) {
    return {path_in(job.src, name), job.passwords.value(name).toStdString(),
            job.options.reduce_photos ? PhotoSize::ForFiling : PhotoSize::AsTaken};
}

// A stop came while the file's pages were still being recognised: the file is dropped
// rather than written with text on some of its pages.
struct StoppedInRecognition {};

// What the result tells of each message: the attachments it carries by their numbers.
std::vector<MessageFacts> messages_of(const std::vector<SentMessage>& messages,
                                      const std::vector<NumberedFile>& numbered) {
    std::vector<MessageFacts> facts;
    for (const SentMessage& message : messages)
        facts.push_back({message.folder, numbered[std::size_t(message.first)].place,
                         numbered[std::size_t(message.first + message.count - 1)].place,
                         message.count, message.bytes, message.merged, message.merged_bytes});
    return facts;
}

// Files go through the pipeline and are taken by the outputs one at a time in list order,
// and the outputs keep them (save their copies) on several threads at once. A file counts
// only once it is kept: when that fails, the files after it were stamped with page numbers
// that counted its pages and taken behind it, so they are numbered again.
class Run {
  public:
    Run(const BatchJob& job, const BatchCallbacks& callbacks)
        : job(job), callbacks(callbacks),
          out(QDir(job.src).filePath(QString::fromUtf8(output_folder_name))),
          names(copy_names(job.options, job.files)), files(std::size_t(job.files.size())),
          given_up(files.size(), false), errors(callbacks.report) {}

    BatchResult result() {
        BatchResult result{out, {}, {}, {}, false, job.close_up, {}, {}, {}};
        try {
            number_files(result);
        } catch (const std::exception&) {
            errors.add(QString::fromUtf8(output_folder_name), "PDF-Verarbeitung",
                       std::current_exception());
        }
        result.files = outcomes();
        result.failed = errors.failures();
        return result;
    }

  private:
    struct FileState {
        int attempt = 0; // counts the times the file was set back to be numbered again
        bool final = false;
        std::exception_ptr failure;
        int place = 0; // of its attachment number, once claimed
        QString copy_name;
        long long pages_before = 0; // what its page numbers were counted from
        int pages = 0;
        SourceFindings findings;
        bool signature_kept = false;
        std::optional<FileSurvey> survey; // once known: before stamping when it shrinks
        RecognitionOutcome recognition;
    };

    // One file on its way from stamping to being kept by the outputs.
    struct Attempt {
        int idx = 0;
        int attempt = 0;
        NumberedFile numbered;          // once stamped
        std::optional<PdfDocument> doc; // stamped and taken, not yet kept
        std::exception_ptr failure;
        bool stamped = false;
        bool dropped = false; // by a stop: not numbered, and no failure either
    };

    void number_files(BatchResult& result) {
        if (!QDir().mkpath(out)) {
            // A processing error like any other: logged and reported, not only shown.
            errors.add(QString::fromUtf8(output_folder_name), "PDF-Verarbeitung",
                       std::make_exception_ptr(PdfError(Problem::CreateOutputFolder,
                                                        ErrorFacts::at(out.toStdString()))));
            return;
        }
        outputs.emplace(job.options, job.src, out, names);
        if (job.options.check_overlap)
            survey_ahead.emplace(job.src, job.files, job.passwords, job.options,
                                 counts_pages_across_files(), callbacks.made_surveys);
        if (job.options.recognize_text)
            recognition_ahead.emplace(job.src, job.files, job.passwords, callbacks.text_cache,
                                      callbacks.recognition_progress, callbacks.stop,
                                      std::max(1u, std::thread::hardware_concurrency()));

        const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 1u, max_threads);
        const unsigned helpers = std::max(1u, std::min(unsigned(job.files.size()), wanted)) - 1;
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back([this] { work(); });
        work();
        for (std::thread& thread : threads)
            thread.join();

        result.stopped = stopped;
        if (survey_ahead)
            survey_ahead->limit(next);
        if (recognition_ahead)
            if (const auto failure = recognition_ahead->failure())
                result.hints.push_back({.kind = HintKind::RecognitionNotStarted,
                                        .detail = QString::fromStdString(user_message(*failure))});
        recognition_ahead.reset();
        const RunEnd end{numbered_files(), stopped};
        const FinishedOutputs finished = outputs->finish(end, errors);
        // A merged file or index from an earlier run beside new copies would be filed as
        // current; the trash keeps it for whoever still needs it.
        result.outdated = move_outdated_to_trash(out, outputs->outdated(end, finished));
        result.written = finished.written;
        if (job.options.split_messages)
            remove_empty_message_folders(out);
        const OutputNames written = lumarek::output_names(names);
        const QString merged = job.options.merge ? written.merged : QString();
        for (const NumberedFile& file : end.numbered)
            append(result.hints, hints_on(file, merged));
        if (finished.messages.empty())
            append(result.hints, message_hints(finished.files_to_send, finished.bytes_to_send,
                                               finished.merged_bytes, written.merged));
        else
            append(result.hints,
                   split_message_hints(finished.messages, end.numbered, job.options.message_limit));
        result.messages = messages_of(finished.messages, end.numbered);
        append(result.hints, output_name_hints(job.options, written));
    }

    // The files whose copies are kept, in list order.
    std::vector<NumberedFile> numbered_files() const {
        std::vector<NumberedFile> numbered;
        for (std::size_t idx = 0; idx < files.size(); ++idx)
            if (const FileState& file = files[idx]; file.final && !file.failure)
                numbered.push_back({int(idx), job.files[int(idx)], file.place, file.copy_name,
                                    file.pages, file.pages_before});
        return numbered;
    }

    // What became of each file. A file not reached gets the place it would have had.
    std::vector<FileOutcome> outcomes() const {
        std::vector<FileOutcome> outcomes;
        int place = 0;
        for (std::size_t idx = 0; idx < files.size(); ++idx) {
            const FileState& file = files[idx];
            FileOutcome outcome;
            outcome.name = job.files[int(idx)];
            if (file.final && file.failure) {
                outcome.status = FileOutcome::Failed;
                outcome.kind = error_kind(file.failure);
                outcome.message = QString::fromStdString(user_message(file.failure));
            } else if (file.final) {
                outcome.status = FileOutcome::Written;
                place = file.place;
            }
            outcome.place = outcome.status == FileOutcome::Failed && job.close_up ? -1 : place++;
            outcomes.push_back(std::move(outcome));
        }
        return outcomes;
    }

    // `merged`: the merged file's name, empty without one.
    Hints hints_on(const NumberedFile& numbered, const QString& merged) {
        const FileState& file = files[std::size_t(numbered.idx)];
        std::optional<FileSurvey> cover;
        if (job.options.check_overlap)
            cover = file.survey
                        ? *file.survey
                        : survey_for_hints(made_ahead(numbered.idx, file.place, file.pages_before),
                                           source_in(job, numbered.name), job.options, file.place,
                                           file.pages_before);
        Hints hints = numbered_file_hints(job.options, numbered.name, numbered.copy_name, merged,
                                          after_recognition(file.findings, file.recognition),
                                          file.signature_kept, cover ? &*cover : nullptr);
        append(hints, password_hints(numbered.name, job.passwords.contains(numbered.name)));
        append(hints, recognition_hints(numbered.name, file.recognition));
        return hints;
    }

    // The survey ahead of the file at `idx`, where it was made for the same numbers: ahead,
    // every file has the attachment number of its place in the list.
    SurveyLookup made_ahead(int idx, int place, long long pages_before) {
        return [this, idx, place, pages_before]() -> std::optional<FileSurvey> {
            if (place != idx)
                return std::nullopt;
            return survey_ahead->take(idx, pages_before);
        };
    }

    // The recognised pages of the file at `idx`, where text recognition is wanted.
    RecognitionLookup recognised_ahead(int idx) {
        if (!recognition_ahead)
            return {};
        return [this, idx] {
            std::optional<RecognisedPages> pages = recognition_ahead->take(idx);
            if (!pages)
                throw StoppedInRecognition();
            return std::move(*pages);
        };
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
                keep(attempt);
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
        file.place = next_place;
        file.copy_name = names[attempt.idx];
        ++in_flight;
        return true;
    }

    // Under the order lock: runs the file through the pipeline and hands it to the outputs.
    void stamp(Attempt& attempt) noexcept {
        FileState& file = files[std::size_t(attempt.idx)];
        std::optional<StampedSource> stamped;
        try {
            stamped =
                number_source(source_in(job, job.files[attempt.idx]), path_in(out, file.copy_name),
                              {job.options, file.place, file.pages_before},
                              made_ahead(attempt.idx, file.place, file.pages_before),
                              recognised_ahead(attempt.idx));
            OpenedSource& opened = stamped->opened;
            attempt.numbered = {attempt.idx,    job.files[attempt.idx], file.place,
                                file.copy_name, opened.pages,           file.pages_before};
            outputs->take(attempt.numbered, opened.doc);
            std::lock_guard state(state_mutex);
            file.pages = opened.pages;
            file.findings = std::move(opened.findings);
            file.signature_kept = opened.signature_kept;
            file.survey = std::move(stamped->survey);
            file.recognition = std::move(stamped->recognition);
            pages_before += opened.pages;
            ++next_place;
            attempt.doc = std::move(opened.doc);
            attempt.stamped = true;
        } catch (const StoppedInRecognition&) {
            attempt.dropped = true; // the pipeline left no working copy behind
        } catch (...) {
            attempt.failure = std::current_exception();
            if (stamped)
                discard_working_copy(stamped->opened.doc);
            std::lock_guard state(state_mutex);
            if (job.close_up)
                give_up_number(attempt.idx);
            else
                ++next_place;
        }
    }

    // Under both locks: the file at `idx` fails and gives up its number to the files after
    // it, which are not yet stamped. Names for the courts carry the number.
    void give_up_number(int idx) {
        given_up[std::size_t(idx)] = true;
        if (!job.options.court_file_names)
            return;
        QStringList kept;
        for (qsizetype i = 0; i < job.files.size(); ++i)
            if (!given_up[std::size_t(i)])
                kept << job.files[i];
        const QStringList kept_names = copy_names(job.options, kept);
        for (qsizetype i = 0, k = 0; i < job.files.size(); ++i)
            if (!given_up[std::size_t(i)])
                names[i] = kept_names[k++];
    }

    void keep(Attempt& attempt) noexcept {
        try {
            outputs->keep(attempt.numbered, *attempt.doc);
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
        if (attempt.dropped) {
            stopped = true; // it stays unnumbered, like the files after it
            return;
        }
        if (files[std::size_t(attempt.idx)].attempt != attempt.attempt)
            return; // set back meanwhile: it is numbered again
        const bool later_files_depend = outputs->take_in_order() || counts_pages_across_files();
        if (attempt.stamped && attempt.failure && (later_files_depend || job.close_up)) {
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
        commit_finished();
    }

    bool counts_pages_across_files() const {
        const auto& numbering = job.options.page_numbering;
        return numbering && numbering->mode == PageNumberMode::Continuous;
    }

    // Under both locks: the file at `idx` failed after it was stamped and taken.
    void number_again_after(int idx, std::unique_lock<std::mutex>& state) {
        pages_before = files[std::size_t(idx)].pages_before;
        next_place = files[std::size_t(idx)].place;
        outputs->take_back(idx);
        for (std::size_t later = std::size_t(idx) + 1; later < files.size(); ++later) {
            FileState& file = files[later];
            const int attempt = file.attempt + 1;
            file = FileState();
            file.attempt = attempt;
            given_up[later] = false;
        }
        if (job.close_up)
            give_up_number(idx);
        else
            ++next_place;
        next = idx + 1;
        // A copy of a later file still being saved must not land after its new one.
        in_flight_changed.wait(state, [this] { return in_flight == 0; });
    }

    // Under the state lock: errors and progress in list order, each file once.
    void commit_finished() noexcept {
        while (committed < int(files.size()) && files[std::size_t(committed)].final) {
            const FileState& file = files[std::size_t(committed)];
            const QString& name = job.files[committed];
            if (file.failure)
                errors.report("PDF-Verarbeitung", file.failure);
            ++committed;
            if (file.failure && callbacks.failed) {
                try {
                    callbacks.failed(name);
                } catch (...) {
                }
            }
            if (callbacks.progress) {
                try {
                    callbacks.progress(committed, name);
                } catch (...) {
                }
            }
        }
    }

    const BatchJob& job;
    const BatchCallbacks& callbacks;
    const QString out;
    // Of the copies; with names for the courts they change when a file gives up its number.
    // Guarded by the order lock.
    QStringList names;

    // Made once the output folder is there.
    std::optional<RunOutputs> outputs;
    // Made with the check on; its threads read only the job.
    std::optional<SurveyAhead> survey_ahead;
    // Made with text recognition on; its threads read only the job.
    std::optional<RecognitionAhead> recognition_ahead;

    // Held while a file is stamped and taken, so that this happens in list order.
    std::mutex order_mutex;
    // Guards everything below; taken after the order lock where both are needed.
    std::mutex state_mutex;
    std::condition_variable in_flight_changed;
    std::vector<FileState> files;
    // Files that failed and gave up their numbers; guarded like `names`.
    std::vector<bool> given_up;
    int next = 0;
    int next_place = 0;
    int in_flight = 0;
    int committed = 0;
    long long pages_before = 0;
    bool stopped = false;
    RunErrors errors;
};

} // namespace

QStringList copy_names(const NumberingOptions& options, const QStringList& files) {
    const QStringList pdf_names = pdf_copy_names(files);
    if (!options.court_file_names)
        return pdf_names;
    std::vector<long long> numbers;
    for (qsizetype idx = 0; idx < files.size(); ++idx)
        numbers.push_back(attachment_number(options, idx));
    return court_file_names(QString::fromStdString(options.prefix), numbers, pdf_names);
}

bool all_written(const BatchResult& result) {
    return result.failed.empty() &&
           std::all_of(result.files.begin(), result.files.end(),
                       [](const FileOutcome& file) { return file.status == FileOutcome::Written; });
}

QStringList error_lines(const BatchResult& result) {
    QStringList lines;
    for (const FileOutcome& file : result.files)
        if (file.status == FileOutcome::Failed)
            lines << file.name + QStringLiteral(": ") + file.message;
    for (const OutputFailure& output : result.failed)
        lines << output.name + QStringLiteral(": ") + output.message;
    return lines;
}

BatchResult run_batch(const BatchJob& job, const BatchCallbacks& callbacks) {
    QStringList office;
    for (const QString& name : job.files)
        if (has_office_suffix(name))
            office << name;
    if (office.isEmpty())
        return Run(job, callbacks).result();
    if (office_converter_available()) {
        std::vector<std::string> paths;
        for (const QString& name : office)
            paths.push_back(path_in(job.src, name));
        convert_office_documents(paths, callbacks.conversion_progress, callbacks.stop);
        return Run(job, callbacks).result();
    }
    BatchJob kept = job;
    kept.files.removeIf([](const QString& name) { return has_office_suffix(name); });
    BatchCallbacks without = callbacks;
    without.made_surveys = {}; // made for the files by their places in the whole list
    BatchResult result = Run(kept, without).result();
    std::vector<FileOutcome> outcomes;
    auto run_file = result.files.begin();
    for (const QString& name : job.files)
        if (has_office_suffix(name))
            outcomes.push_back({.name = name,
                                .status = FileOutcome::NotReached,
                                .kind = ErrorKind::NeedsConverter,
                                .message = {}});
        else
            outcomes.push_back(std::move(*run_file++));
    result.files = std::move(outcomes);
    result.hints.push_back({.kind = HintKind::OfficeLeftOut, .names = office});
    return result;
}

} // namespace lumarek
