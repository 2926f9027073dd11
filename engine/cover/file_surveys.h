#pragma once

#include "engine/cover/file_survey.h"
#include "engine/rules/numbering_options.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace lumarek {

// How the labels of the previewed set's files meet their content, each file surveyed
// once per load by whichever thread first needs it, opened as the run opens it.
class FileSurveys {
  public:
    // `passwords`: for the files that have one, by name.
    FileSurveys(QString src, QStringList files, QHash<QString, QString> passwords,
                std::shared_ptr<const NumberingOptions> options);

    // The file at `file_index` of the set, with `pages_before` pages before it; none when
    // it cannot be surveyed (it cannot be stamped either) or `cancel` was set meanwhile.
    std::optional<FileSurvey> of(long long file_index, long long pages_before,
                                 const std::atomic_bool* cancel = nullptr);

    // Whether these surveys hold for a run over `files` of `src` with `run_options`: the
    // same files in the same order, opened with the same passwords, and the same labels.
    bool hold_for(const QString& run_src, const QStringList& run_files,
                  const QHash<QString, QString>& run_passwords,
                  const NumberingOptions& run_options) const;

    // The survey of the file at `file_index` where it is made already, with `pages_before`
    // pages before it; never waits for one, nor surveys.
    std::optional<FileSurvey> made(long long file_index, long long pages_before);

  private:
    struct Known {
        long long pages_before = 0;
        std::optional<FileSurvey> survey;
    };

    const QString src;
    const QStringList files;
    const QHash<QString, QString> passwords;
    const std::shared_ptr<const NumberingOptions> options;
    std::mutex mutex;
    std::map<long long, Known> known;
};

} // namespace lumarek
