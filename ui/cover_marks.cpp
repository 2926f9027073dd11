#include "ui/cover_marks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace lumarek {

// What a survey shares with its owner. Findings travel in here under the mutex rather than
// inside Qt's queued call, so that the thread sanitizer, which does not see Qt's own locks,
// sees them handed over.
struct CoverMarks::Link {
    std::mutex mutex;
    CoverMarks* owner = nullptr; // none once the survey is stopped
    std::vector<std::pair<int, QList<int>>> found;
    std::atomic_bool stopped = false;
};

namespace {

// The pool hands a task to its thread under Qt's own lock: passing through this one on
// both sides shows the sanitizer the hand-over.
std::mutex hand_over;

class SurveyTask : public QRunnable {
  public:
    SurveyTask(std::shared_ptr<CoverMarks::Link> link, std::shared_ptr<FileSurveys> surveys,
               std::vector<std::pair<long long, long long>> files)
        : link(std::move(link)), surveys(std::move(surveys)), files(std::move(files)) {
        const std::lock_guard lock(hand_over);
    }

    void run() override {
        { const std::lock_guard lock(hand_over); }
        for (const auto& [file_index, pages_before] : files) {
            if (link->stopped)
                return;
            const std::optional<FileSurvey> survey =
                surveys->of(file_index, pages_before, &link->stopped);
            if (!survey || survey->content_scale < 1 || survey->covered_pages.empty())
                continue;
            const std::lock_guard lock(link->mutex);
            if (!link->owner)
                return;
            link->found.emplace_back(int(file_index), QList<int>(survey->covered_pages.begin(),
                                                                 survey->covered_pages.end()));
            // The owner lets go of the link under the mutex before it goes away, and Qt
            // discards a call still queued for a destroyed object.
            QMetaObject::invokeMethod(link->owner, "collect", Qt::QueuedConnection);
        }
    }

  private:
    const std::shared_ptr<CoverMarks::Link> link;
    const std::shared_ptr<FileSurveys> surveys;
    const std::vector<std::pair<long long, long long>> files;
};

} // namespace

QThreadPool* survey_threads() {
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool(QCoreApplication::instance());
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return pool;
}

CoverMarks::CoverMarks(QObject* parent) : QObject(parent), link(std::make_shared<Link>()) {}

CoverMarks::~CoverMarks() {
    stop();
}

void CoverMarks::stop() {
    link->stopped = true;
    const std::lock_guard lock(link->mutex);
    link->owner = nullptr;
}

void CoverMarks::survey(std::shared_ptr<FileSurveys> surveys,
                        std::vector<std::pair<long long, long long>> files) {
    stop();
    link = std::make_shared<Link>();
    link->owner = this;
    survey_threads()->start(new SurveyTask(link, std::move(surveys), std::move(files)));
}

// Only the survey under way has this object as its owner: what a stopped one found
// stays in its own link.
void CoverMarks::collect() {
    std::vector<std::pair<int, QList<int>>> found;
    {
        const std::lock_guard lock(link->mutex);
        found.swap(link->found);
    }
    for (const auto& [file_index, pages] : found)
        emit covered(file_index, pages);
}

} // namespace lumarek
