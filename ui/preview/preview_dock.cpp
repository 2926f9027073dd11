/*
 * Puts a PreviewPane into a fixed dock and passes the window's calls on to it.
 */
#include "ui/preview/preview_dock.h"

#include "ui/preview/preview_pane.h"

namespace lumarek {

PreviewDock::PreviewDock(SourceSet* sources, QWidget* parent)
    : QDockWidget("PDF-Vorschau", parent) {
    setObjectName("previewDock");
    // The user can neither close, move nor float the dock.
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setMinimumWidth(430);
    // Made without a parent: setWidget makes it the dock's child, which is deleted with the dock.
    pane = new PreviewPane(sources);
    setWidget(pane);
}

void PreviewDock::show_set(const QString& folder, const QStringList& files, const Options& values) {
    pane->load_preview(folder, files, values);
}

void PreviewDock::refresh_set(const QString& folder, const QStringList& files,
                              const Options& values) {
    pane->reload_preview(folder, files, values);
}

void PreviewDock::show_file(const QString& name) {
    pane->show_file(name);
}

std::shared_ptr<FileSurveys> PreviewDock::file_surveys() const {
    return pane->file_surveys();
}

} // namespace lumarek
