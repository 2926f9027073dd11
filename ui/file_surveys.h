#pragma once

#include "engine/cover/file_survey.h"
#include "engine/rules/numbering_options.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace lumarek {

// How the labels of the previewed set's files meet their content, each file surveyed
// once per load by whichever thread first needs it.
class FileSurveys {
  public:
    FileSurveys(QString src, QStringList files, std::shared_ptr<const NumberingOptions> options);

    // The file at `file_index` of the set, with `pages_before` pages before it; none when
    // it cannot be surveyed (it cannot be stamped either) or `cancel` was set meanwhile.
    std::optional<FileSurvey> of(long long file_index, long long pages_before,
                                 const std::atomic_bool* cancel = nullptr);

  private:
    const QString src;
    const QStringList files;
    const std::shared_ptr<const NumberingOptions> options;
    std::mutex mutex;
    std::map<long long, std::optional<FileSurvey>> known;
};

} // namespace lumarek
