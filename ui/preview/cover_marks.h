#pragma once

#include "engine/cover/file_surveys.h"

#include <QList>
#include <QObject>

#include <memory>
#include <utility>
#include <vector>

class QThreadPool;

namespace lumarek {

class BackgroundJob;

// The one thread that surveys the previewed sets' files, a child of the application
// object; renders never wait behind a survey.
QThreadPool* survey_threads();

// Surveys the previewed set's files one after another on a thread of its own and tells
// which of their pages keep a label over content. A new survey or the end of the object
// stops the one under way within a page; what it finds after that is dropped.
class CoverMarks : public QObject {
    Q_OBJECT
  public:
    explicit CoverMarks(QObject* parent = nullptr);

    // `files`: each file's place in the set and the pages before it.
    void survey(std::shared_ptr<FileSurveys> surveys,
                std::vector<std::pair<long long, long long>> files);
    void stop();

  signals:
    // The file's pages (from 0) on which the label covers content as the run writes them:
    // none once the run shrinks the content out from under the labels.
    void covered(int file_index, const QList<int>& pages);

  private:
    BackgroundJob* job = nullptr;
};

} // namespace lumarek
