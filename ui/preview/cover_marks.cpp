#include "ui/preview/cover_marks.h"

#include "ui/background/background_job.h"

namespace lumarek {

QThreadPool* survey_threads() {
    static QThreadPool* const pool = application_pool(1);
    return pool;
}

CoverMarks::CoverMarks(QObject* parent)
    : QObject(parent), job(new BackgroundJob(survey_threads(), this)) {}

void CoverMarks::stop() {
    job->cancel();
}

// Each file's findings are handed over as soon as it is surveyed, so that the marks
// appear while later files are still being read.
void CoverMarks::survey(std::shared_ptr<FileSurveys> surveys,
                        std::vector<std::pair<long long, long long>> files) {
    job->start(
        [this, surveys = std::move(surveys), files = std::move(files)](const JobContext& context) {
            for (const auto& [file_index, pages_before] : files) {
                if (context.stopped())
                    return;
                const std::optional<FileSurvey> survey =
                    surveys->of(file_index, pages_before, &context.stop_flag());
                if (!survey || survey->content_scale < 1 || survey->covered_pages.empty())
                    continue;
                QList<int> pages(survey->covered_pages.begin(), survey->covered_pages.end());
                context.deliver([this, index = int(file_index), pages = std::move(pages)] {
                    emit covered(index, pages);
                });
            }
        });
}

} // namespace lumarek
