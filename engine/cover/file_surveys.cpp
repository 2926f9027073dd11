/*
 * Surveys the files of a set on demand and keeps each outcome in a map by file index, so that a
 * later request is answered from memory. of() looks in the map, surveys on a miss and stores what
 * came of it; made() only looks. The mutex guards the map alone: the folder, names, passwords and
 * options are const and read without it.
 */
#include "engine/cover/file_surveys.h"

#include <QDir>

#include <exception>
#include <utility>

namespace lumarek {

FileSurveys::FileSurveys(QString src, QStringList files, QHash<QString, QString> passwords,
                         std::shared_ptr<const NumberingOptions> options)
    : src(std::move(src)), files(std::move(files)), passwords(std::move(passwords)),
      options(std::move(options)) {}

std::optional<FileSurvey> FileSurveys::of(long long file_index, long long pages_before,
                                          const std::atomic_bool* cancel) {
    {
        std::lock_guard lock(mutex);
        const auto found = known.find(file_index);
        if (found != known.end())
            return found->second.survey;
    }
    // Surveyed outside the lock: two threads may both survey a file, never wait on one.
    std::optional<FileSurvey> survey;
    try {
        const QString& name = files[qsizetype(file_index)];
        const SourceRef source{QDir(src).filePath(name).toStdString(),
                               passwords.value(name).toStdString()};
        OpenedSource opened = open_source(source, SourceUse::Read);
        survey = survey_document(opened.doc, source, *options, file_index, pages_before, cancel);
    } catch (const std::exception&) {
    }
    if (cancel && cancel->load())
        return std::nullopt; // incomplete: not kept
    std::lock_guard lock(mutex);
    // A file that failed is kept as an empty survey, so it is not opened again. If another thread
    // stored its result first, emplace leaves that one in place and both callers get it.
    return known.emplace(file_index, Known{pages_before, std::move(survey)}).first->second.survey;
}

bool FileSurveys::hold_for(const QString& run_src, const QStringList& run_files,
                           const QHash<QString, QString>& run_passwords,
                           const NumberingOptions& run_options) const {
    return run_src == src && run_files == files && run_passwords == passwords &&
           same_labels(run_options, *options);
}

std::optional<FileSurvey> FileSurveys::made(long long file_index, long long pages_before) {
    std::lock_guard lock(mutex);
    const auto found = known.find(file_index);
    // A survey made with 10 pages before the file is refused when 12 are asked for. An empty
    // answer can also mean that the file was tried and failed.
    if (found == known.end() || found->second.pages_before != pages_before)
        return std::nullopt;
    return found->second.survey;
}

} // namespace lumarek
