#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QAction;
class QWidget;

namespace lumarek {

class BackgroundJob;

// "Zwischenspeicher leeren": shows what Lumarek's caches take and removes them when the
// user agrees. Measuring and removing run off the window's thread.
class CacheActions : public QObject {
    Q_OBJECT
  public:
    // `window` is the parent of the question.
    explicit CacheActions(QWidget* window);

    // For the menu; names the size once it is measured.
    QAction* const clear_action;

  public slots:
    // Measures the caches anew, for the menu that is about to open.
    void measure();
    // Asks, then removes the caches.
    void clear();

  signals:
    // For the status line.
    void reported(const QString& text);

  private:
    void show_size(std::uint64_t bytes);

    QWidget* const window;
    BackgroundJob* const work;
    std::uint64_t measured = 0;
};

} // namespace lumarek
