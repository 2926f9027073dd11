#pragma once

#include "engine/cover/file_survey.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumarek {

// Surveys the files of a batch run in list order on threads of its own, ahead of the
// run: checking pages costs about as much as stamping and saving them, so it takes the
// second core while the run stamps and saves. It counts each file's pages itself to know
// the page numbers of the next; the run takes a survey only where it counted alike. A file
// whose survey was made already (`made`) is not surveyed again.
class SurveyAhead {
  public:
    // `numbers_follow_files`: page numbers run on across files, so a survey holds only
    // for the pages counted before its file. `passwords`: for the files that have one, by name.
    SurveyAhead(const QString& src, const QStringList& files,
                const QHash<QString, QString>& passwords, const NumberingOptions& options,
                bool numbers_follow_files, MadeSurveys made = {});
    ~SurveyAhead();
    SurveyAhead(const SurveyAhead&) = delete;
    SurveyAhead& operator=(const SurveyAhead&) = delete;

    // Waits for the survey of the file at `idx`. Empty when it could not be made, or was
    // made for other pages before the file than `pages_before`.
    std::optional<FileSurvey> take(int idx, long long pages_before);

    // No file from `count` on is wanted any more; the one being surveyed is given up.
    void limit(int count);

  private:
    struct Entry {
        bool done = false;
        long long pages_before = 0;
        std::optional<FileSurvey> survey;
    };

    void survey_all();
    void publish(int idx, long long pages_before, std::optional<FileSurvey> survey);

    const QString src;
    const QStringList files;
    const QHash<QString, QString> passwords;
    const NumberingOptions& options;
    const bool numbers_follow_files;
    const MadeSurveys made;

    std::mutex mutex;
    std::condition_variable published;
    std::vector<Entry> entries;
    int wanted;
    int current = -1;
    std::atomic_bool cancel_current{false};
    std::jthread thread; // last, so that it starts once everything above is ready
};

} // namespace lumarek
