#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <atomic>
#include <exception>
#include <memory>

namespace lumarek {

class ErrorLog;
class KnownNames;
class TaskGroup;

// Writes every error the application records, cleaned of local paths and PDF file names,
// to error.log and sends it to the vendor's server in the background. The start-up makes
// one and hands it to whatever reports; it must outlive them. Its end gives up the sends
// still under way (and logs nothing of them) and waits for them.
class ErrorReporter {
  public:
    // Opens the log for appending (creating it); throws std::runtime_error with the file
    // system's description when it cannot.
    explicit ErrorReporter(const QString& log_path);
    ~ErrorReporter();
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    // The full path of the log file.
    const QString log_path;
    // Where reports go.
    QString url() const;

    // The text with local paths replaced by "[PFAD]", the start of a line up to a PDF
    // name before a colon by "[PDF-DATEI]", then what is left of a file's name (a quoted
    // path, a word ending in a file's ending), cut to 12000 code points.
    static QString _sanitize(const QString& value);
    static QString _sanitize(const std::exception& error);
    // _sanitize() after every name the reporter knows has been replaced. Any thread.
    QString sanitize(const QString& value) const;

    // The folders and files the application has met; the user's home and the
    // application's folders are known from the start.
    KnownNames& known_names() { return *names; }

    // The report as the server receives it; its three texts are cleaned.
    static nlohmann::ordered_json payload(const QString& context, const QString& error,
                                          const QString& details = {});

    // Whether report() also sends what it logs; on unless the user switched it off. Any
    // thread.
    void send_automatically(bool on) { automatic = on; }
    bool sends_automatically() const { return automatic; }

    // Logs the error and, when sending automatically, sends it on a sender thread of its
    // own; returns at once.
    void report(const QString& context, const QString& error, const QString& details = {});
    void report(const QString& context, const std::exception& error, const QString& details = {});
    // report() with the error's trace as details.
    void report_exception(const QString& context, const std::exception& error);

    // Sends the log text as one report and waits for the server's answer, which it
    // returns. Throws when the endpoint is not HTTPS or the request fails (RequestStopped
    // once `stop` is set); logs nothing. Needs no reporter, so that a send may go on
    // without one.
    static nlohmann::ordered_json send_manual_log(const QString& log_text,
                                                  const std::atomic_bool* stop = nullptr);

    // The body of a sender thread: one attempt; a failure becomes one log record, a send
    // given up on `stop` none.
    static void _send(ErrorLog& log, const QString& url, const nlohmann::ordered_json& payload,
                      const std::atomic_bool* stop = nullptr) noexcept;

  private:
    const std::unique_ptr<KnownNames> names;
    const std::unique_ptr<ErrorLog> log;
    // After the log, which the sends write to: they end first.
    const std::unique_ptr<TaskGroup> senders;
    std::atomic_bool automatic = true;
};

} // namespace lumarek
