#pragma once

#include <QStringList>
#include <QUndoStack>

#include <functional>

namespace lumarek {

// The changes of the attachment list's order as steps the user can take back and do
// again. A step holds the whole list before and after, so that it serves every kind of
// change alike: a move, a drag, a new sort, a file taken out of the list.
class OrderHistory : public QUndoStack {
  public:
    // `show` puts a list in place, in the order given.
    explicit OrderHistory(std::function<void(const QStringList&)> show, QObject* parent = nullptr);

    // Puts `after` in place as the step `what`, which undo turns back into `before`.
    void change(const QString& what, const QStringList& before, const QStringList& after);

  private:
    std::function<void(const QStringList&)> show;
};

} // namespace lumarek
