/*
 * Puts the preview pane into a fixed dock on the right of the window and fills it on request. A
 * request with no attachments listed ends in a warning and leaves the pane as it was. Sizing the
 * dock does nothing until the dock has been built.
 */
#include "app/constants.h"
#include "ui/attachment_list.h"
#include "ui/main_window.h"
#include "ui/numbering_form.h"
#include "ui/preview_pane.h"
#include "ui/user_prompts.h"

#include <QDockWidget>
#include <QLabel>

#include <algorithm>

namespace lumarek {

void Main::build_preview_dock() {
    preview_pane = new PreviewPane;
    preview_dock = new QDockWidget("PDF-Vorschau", this);
    preview_dock->setObjectName("previewDock");
    preview_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    preview_dock->setMinimumWidth(430);
    preview_dock->setWidget(preview_pane);
    addDockWidget(Qt::RightDockWidgetArea, preview_dock);
    balance_preview();
}

void Main::balance_preview() {
    if (!preview_dock)
        return;
    // Gives the dock 42 percent of the window's width but at least 430 pixels: about 504 at a
    // width of 1200, and 430 at 1000.
    resizeDocks({preview_dock}, {std::max(430, int(width() * 0.42))}, Qt::Horizontal);
}

// The preview gets copies of the folder, the order and the settings of this moment.
void Main::load_preview() {
    preview_pane->load_preview(form->folder(), attachments->files(), settings());
}

void Main::preview() {
    if (attachments->files().isEmpty()) {
        prompts().warning(this, APP, "Bitte zuerst einen Ordner mit PDFs auswählen.");
        return;
    }
    load_preview();
    status->setText("Vorschau aktualisiert.");
}

} // namespace lumarek
