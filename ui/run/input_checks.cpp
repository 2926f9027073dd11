#include "engine/base/pdf_error.h"
#include "engine/pdf/pdf_document.h"
#include "ui/form/numbering_form.h"
#include "ui/run/run_controller.h"

#include <QPushButton>

namespace lumarek {

// Checked as it is typed: every file of a run would fail alike on a character the label
// font lacks.
void RunController::check_label_text() {
    QString problem;
    if (const std::optional<char32_t> missing = first_missing_character(form->values().prefix))
        problem = QString::fromStdString(
            PdfError(Problem::CharacterMissing, ErrorFacts::of_character(*missing)).user_message());
    if (problem == label_problem)
        return;
    label_problem = problem;
    form->mark_label_text(problem);
    run_button->setToolTip(problem);
    emit reported(problem.isEmpty() ? QStringLiteral("Bereit.")
                                    : QStringLiteral("„PDFs erstellen“ ist gesperrt: ") + problem);
    set_run_busy(run_busy);
}

void RunController::set_run_busy(bool busy) {
    run_busy = busy;
    run_button->setEnabled(!busy && label_problem.isEmpty());
}

} // namespace lumarek
