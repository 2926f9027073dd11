#pragma once

#include "engine/settings_object.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <exception>
#include <functional>

namespace lumarek {

inline constexpr const char* output_folder_name = "PDF_Ausgabe";
inline constexpr const char* merged_file_name = "Alle_Anhänge_nummeriert.pdf";

// Where a run hands the errors the vendor should hear about. Called on the run's thread.
using ErrorSink = std::function<void(const char* context, const std::exception& error)>;

// One batch numbering run over a folder's files, on a thread of its own.
class Worker : public QThread {
    Q_OBJECT
  public:
    Worker(QString src, QStringList files, Settings snapshot, ErrorSink report = {});
    // Waits for a run that is still going, so the thread never outlives its object.
    ~Worker() override;

  signals:
    void progress(int handled, const QString& name);
    // `hints` are notes on the run that are no failures.
    void done(const QString& out, const QStringList& errors, const QStringList& hints);

  protected:
    void run() override;

  private:
    QStringList number_files(const QString& out);

    const QString src;
    const QStringList files;
    const Settings s;
};

} // namespace lumarek
