#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>

class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace lumarek {

// A message box that never outgrows the screen's free area: its text scrolls where it
// is long, and the full lists sit in details the user unfolds with "Details einblenden".
class ResultBox : public QDialog {
    Q_OBJECT
  public:
    // `summary` stands below the text; without `details` there is nothing to unfold.
    ResultBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
              const QString& summary, const QString& details,
              QDialogButtonBox::StandardButtons buttons);

    // The button the user left the box with; NoButton when it was closed.
    QDialogButtonBox::StandardButton answer() const { return chosen; }

  private:
    void show_details(bool shown);
    void fit_to_screen();

    QScrollArea* message_area = nullptr;
    QPlainTextEdit* details_view = nullptr;
    QPushButton* details_button = nullptr;
    QDialogButtonBox::StandardButton chosen = QDialogButtonBox::NoButton;
};

} // namespace lumarek
