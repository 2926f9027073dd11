#pragma once

#include <QDialog>

class QWidget;

namespace lumarek {

// "Fehlerbericht senden": shows the cleaned log that a manual report would send; "Senden"
// accepts, Cancel rejects.
class ErrorReportDialog : public QDialog {
    Q_OBJECT
  public:
    ErrorReportDialog(QWidget* parent, const QString& cleaned_log);
};

} // namespace lumarek
