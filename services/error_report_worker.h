#pragma once

#include <QString>
#include <QThread>

namespace lumarek {

class ErrorReporter;

// Sends the error log by hand, on a thread of its own; the reporter must outlive it.
class ErrorReportWorker : public QThread {
    Q_OBJECT
  public:
    ErrorReportWorker(const ErrorReporter& reporter, QString log_text);

  signals:
    void done();
    void failed(const QString& message);

  protected:
    void run() override;

  private:
    const ErrorReporter& reporter;
    const QString log_text;
};

} // namespace lumarek
