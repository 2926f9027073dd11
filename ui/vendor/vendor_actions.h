#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace lumarek {

class BackgroundJob;
class ErrorReporter;

// What the window asks of the vendor's server: the update check and the error report,
// and whether the error reporter sends on its own.
class VendorActions : public QObject {
    Q_OBJECT
  public:
    // `window` is the parent of the boxes. Errors of the update check and the manual
    // report go to `reporter`, which must outlive the window; without one they are shown
    // but not logged or sent. `automatic`: whether the reporter sends on its own.
    VendorActions(QWidget* window, ErrorReporter* reporter, bool automatic);

    // "Fehlerberichte automatisch senden", for the menu.
    QAction* const automatic_reports_action;

  public slots:
    // Asks the vendor's server for a newer version in the background; does nothing while
    // a check is still running.
    void check_update();
    void update_result(bool available, const QString& latest, const QString& download_url,
                       const QString& checksum, const QString& message);
    void update_failed(const QString& message);

    // Lets the user review the cleaned error log and send it to the vendor.
    void send_error_report();
    void error_report_sent();
    void error_report_failed(const QString& message);

  signals:
    // For the status line.
    void reported(const QString& text);
    // The user switched automatic reports: the window keeps the choice in its settings.
    void automatic_reports_changed(bool on);

  private:
    void store_automatic_reports(bool on);

    QWidget* const window;
    ErrorReporter* const reporter;
    // The update check and the manual report under way, made on first use. The window's
    // end gives up their requests and drops what they would deliver.
    BackgroundJob* update_check = nullptr;
    BackgroundJob* report_send = nullptr;
};

} // namespace lumarek
