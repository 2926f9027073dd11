#pragma once

#include "engine/rules/settings_object.h"
#include "engine/run/batch_run.h"

#include <QString>
#include <QStringList>
#include <QThread>

namespace lumarek {

// A batch run on a thread of its own, for the window.
class Worker : public QThread {
    Q_OBJECT
  public:
    Worker(QString src, QStringList files, const Settings& snapshot, ErrorSink report = {});
    // Waits for a run that is still going, so the thread never outlives its object.
    ~Worker() override;

  signals:
    void progress(int handled, const QString& name);
    void done(const QString& out, const QStringList& errors, const QStringList& hints);

  protected:
    void run() override;

  private:
    const BatchJob job;
    const ErrorSink report;
};

} // namespace lumarek
