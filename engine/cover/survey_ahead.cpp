/*
 * Runs one worker thread that surveys the files in list order and publishes each outcome to its
 * entry, where take() waits for it. limit() lowers the end of the work and wakes whoever waits;
 * the destructor uses it to stop the worker. The mutex guards the entries, wanted and current,
 * while cancel_current is atomic because the survey holding its address runs outside the lock.
 */
#include "engine/cover/survey_ahead.h"

#include "engine/pdf/mupdf_context.h"

#include <QDir>

namespace lumarek {

// The options are kept by reference and must outlive this object.
SurveyAhead::SurveyAhead(const QString& src, const QStringList& files,
                         const QHash<QString, QString>& passwords, const NumberingOptions& options,
                         bool numbers_follow_files, MadeSurveys made)
    : src(src), files(files), passwords(passwords), options(options),
      numbers_follow_files(numbers_follow_files), made(std::move(made)),
      entries(std::size_t(files.size())), wanted(int(files.size())),
      thread([this] { survey_all(); }) {}

SurveyAhead::~SurveyAhead() {
    // The worker returns at its next check of wanted, and the jthread, declared last, is joined
    // before the members it uses are destroyed.
    limit(0);
}

void SurveyAhead::limit(int count) {
    std::lock_guard lock(mutex);
    wanted = std::min(wanted, count);
    if (current >= wanted)
        cancel_current = true;
    published.notify_all();
}

std::optional<FileSurvey> SurveyAhead::take(int idx, long long pages_before) {
    std::unique_lock lock(mutex);
    Entry& entry = entries[std::size_t(idx)];
    // A file past the limit may never be done, so waiting for done alone could hang.
    published.wait(lock, [&] { return entry.done || idx >= wanted; });
    if (!entry.done || (numbers_follow_files && entry.pages_before != pages_before))
        return std::nullopt;
    return entry.survey;
}

void SurveyAhead::publish(int idx, long long pages_before, std::optional<FileSurvey> survey) {
    std::lock_guard lock(mutex);
    Entry& entry = entries[std::size_t(idx)];
    entry.done = true;
    entry.pages_before = pages_before;
    entry.survey = std::move(survey);
    published.notify_all();
}

void SurveyAhead::survey_all() {
    // The documents surveyed here never meet the run's.
    const mupdf::OwnContext own_context;
    long long pages_before = 0;
    for (int idx = 0; idx < int(files.size()); ++idx) {
        {
            // Shares the lock with limit(): a lowered limit is either seen here or finds current
            // set and cancels this file, so clearing the flag cannot lose a request.
            std::lock_guard lock(mutex);
            if (idx >= wanted)
                return;
            current = idx;
            cancel_current = false;
        }
        std::optional<FileSurvey> known;
        try {
            if (made)
                known = made(idx, pages_before);
        } catch (...) {
            // Surveyed here instead.
        }
        if (known) {
            // Read before known is moved from.
            const int pages = known->pages;
            publish(idx, pages_before, std::move(known));
            pages_before += pages;
            continue;
        }
        const SourceRef source{QDir(src).filePath(files[idx]).toStdString(),
                               passwords.value(files[idx]).toStdString()};
        try {
            OpenedSource opened = open_source(source, SourceUse::Read);
            const int pages = opened.pages;
            FileSurvey survey =
                survey_document(opened.doc, source, options, idx,
                                numbers_follow_files ? pages_before : 0, &cancel_current);
            publish(idx, pages_before,
                    cancel_current ? std::nullopt : std::optional(std::move(survey)));
            // Counted even when the survey was cancelled: files of 3 and 5 pages put 8 before the
            // third.
            pages_before += pages;
        } catch (...) {
            // The run finds out why; it counts no pages for a file it cannot open either.
            publish(idx, pages_before, std::nullopt);
        }
    }
}

} // namespace lumarek
