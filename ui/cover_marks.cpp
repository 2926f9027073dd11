#include "ui/cover_marks.h"

#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace lumarek {

// What a survey under way shares with its owner; the owner lets go of it under the lock.
struct CoverMarks::Link {
    std::mutex mutex;
    CoverMarks* owner = nullptr;
    std::atomic_bool stopped = false;
};

CoverMarks::CoverMarks(QThreadPool* pool, QObject* parent)
    : QObject(parent), link(std::make_shared<Link>()), pool(pool) {
    link->owner = this;
}

CoverMarks::~CoverMarks() {
    stop();
}

void CoverMarks::stop() {
    ++generation;
    link->stopped = true;
    std::lock_guard lock(link->mutex);
    link->owner = nullptr;
}

void CoverMarks::survey(std::shared_ptr<FileSurveys> surveys,
                        std::vector<std::pair<long long, long long>> files) {
    stop();
    link = std::make_shared<Link>();
    link->owner = this;
    pool->start([link = link, generation = generation, surveys = std::move(surveys),
                 files = std::move(files)] {
        for (const auto& [file_index, pages_before] : files) {
            if (link->stopped)
                return;
            const std::optional<FileSurvey> survey = surveys->of(file_index, pages_before);
            if (!survey)
                continue;
            QList<int> pages;
            if (survey->content_scale == 1)
                pages = QList<int>(survey->covered_pages.begin(), survey->covered_pages.end());
            if (pages.isEmpty())
                continue;
            std::lock_guard lock(link->mutex);
            if (CoverMarks* owner = link->owner)
                QMetaObject::invokeMethod(
                    owner,
                    [owner, generation, index = int(file_index), pages] {
                        if (owner->generation == generation)
                            emit owner->covered(index, pages);
                    },
                    Qt::QueuedConnection);
        }
    });
}

} // namespace lumarek
