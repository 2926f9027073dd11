#pragma once

#include "ui/file_surveys.h"

#include <QList>
#include <QObject>

#include <memory>
#include <utility>
#include <vector>

class QThreadPool;

namespace lumarek {

// Surveys the previewed set's files one after another on a thread pool and tells which
// of their pages keep a label over content. A new survey or the end of the object stops
// the one under way after the file it is at; its later findings are dropped.
class CoverMarks : public QObject {
    Q_OBJECT
  public:
    explicit CoverMarks(QThreadPool* pool, QObject* parent = nullptr);
    ~CoverMarks() override;

    // `files`: each file's place in the set and the pages before it.
    void survey(std::shared_ptr<FileSurveys> surveys,
                std::vector<std::pair<long long, long long>> files);
    void stop();

    struct Link;

  signals:
    // The file's pages (from 0) on which the label covers content as the run writes them:
    // none once the run shrinks the content out from under the labels.
    void covered(int file_index, const QList<int>& pages);

  private:
    std::shared_ptr<Link> link;
    QThreadPool* pool;
    // Counts the surveys, so that a finding already on its way from a stopped one is
    // dropped on arrival.
    int generation = 0;
};

} // namespace lumarek
