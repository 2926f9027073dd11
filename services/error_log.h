#pragma once

#include <QFile>
#include <QString>

#include <mutex>

namespace lumarek {

// The file error.log, open for appending for as long as this object lives. Any thread
// may append; each record is written whole and flushed under one lock.
class ErrorLog {
  public:
    // Opens (and creates) the file; throws std::runtime_error with the file system's
    // description when it cannot.
    explicit ErrorLog(const QString& path);

    // Appends "YYYY-MM-DD HH:MM:SS,mmm ERROR {message}" and a line end, in local time,
    // with the platform's line ends. A record that cannot be written is dropped.
    void append(const QString& message) noexcept;

  private:
    std::mutex mutex;
    QFile file;
};

} // namespace lumarek
