#pragma once

#include "engine/rules/options.h"

#include <QDockWidget>
#include <QStringList>

#include <memory>

namespace lumarek {

class FileSurveys;
class PreviewPane;
class SourceSet;

// "PDF-Vorschau" at the window's right: the listed files stamped as a run stamps them.
class PreviewDock : public QDockWidget {
    Q_OBJECT
  public:
    // The pane lists the set's pages from the facts `sources` learns.
    explicit PreviewDock(SourceSet* sources, QWidget* parent = nullptr);

    // Shows the set from its first page; the dock keeps copies of what it is given.
    void show_set(const QString& folder, const QStringList& files, const Options& values);
    // Shows the set anew on the page shown, where the set still has it.
    void refresh_set(const QString& folder, const QStringList& files, const Options& values);
    // Turns to the first page of the named file of the set shown.
    void show_file(const QString& name);
    // What the preview found out about labels over content in the set it shows, so that a
    // run over the same set need not find it out again.
    std::shared_ptr<FileSurveys> file_surveys() const;

  private:
    PreviewPane* pane = nullptr;
};

} // namespace lumarek
