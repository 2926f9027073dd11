/*
 * Shows the log text read-only and leaves the decision to the caller through the dialog's result;
 * it sends nothing itself. The text appears exactly as passed in, so it has to be cleaned before
 * it gets here.
 */
#include "ui/dialogs/error_report_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumarek {

ErrorReportDialog::ErrorReportDialog(QWidget* parent, const QString& cleaned_log)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fehlerbericht senden"));
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);

    auto* note = new QLabel(
        QStringLiteral("Folgende bereinigte technische Daten werden gesendet. Lokale Pfade und "
                       "PDF-Dateinamen wurden daraus entfernt."));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* text = new QPlainTextEdit(cleaned_log);
    text->setObjectName("log_text");
    text->setReadOnly(true);
    text->setAccessibleName(QStringLiteral("Zu sendende Daten"));
    layout->addWidget(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Only the caption changes: the button keeps its Ok role and still triggers accepted.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Senden"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace lumarek
