#pragma once

#include "engine/rules/options.h"

#include <QLabel>
#include <QStringList>

namespace lumarek {

class BackgroundJob;
class SourceSet;

// Tells under the list how large the filing will be, and how many messages to the court
// it needs, while the user arranges it; learned from the files' facts off the window's
// thread.
class FilingSizeNote : public QLabel {
    Q_OBJECT
  public:
    explicit FilingSizeNote(const SourceSet* sources, QWidget* parent = nullptr);

    // Reckons the size of `files` in `folder` with `options` anew.
    void show_for(const QString& folder, const QStringList& files, const Options& options);

  private:
    const SourceSet* sources;
    BackgroundJob* job;
};

} // namespace lumarek
