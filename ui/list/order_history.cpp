/*
 * Makes each reordering an undoable step that holds the complete order before and after it, so
 * undo and redo only have to show one of the two.
 */
#include "ui/list/order_history.h"

#include <utility>

namespace lumarek {

namespace {

class OrderChange : public QUndoCommand {
  public:
    OrderChange(const QString& what, QStringList before, QStringList after,
                const std::function<void(const QStringList&)>& show)
        : QUndoCommand(what), before(std::move(before)), after(std::move(after)), show(show) {}

    void undo() override { show(before); }
    void redo() override { show(after); }

  private:
    const QStringList before;
    const QStringList after;
    const std::function<void(const QStringList&)>& show;
};

} // namespace

OrderHistory::OrderHistory(std::function<void(const QStringList&)> show, QObject* parent)
    : QUndoStack(parent), show(std::move(show)) {}

void OrderHistory::change(const QString& what, const QStringList& before,
                          const QStringList& after) {
    // The stack owns the step and calls its redo() during push(), which is what first shows the
    // new order.
    push(new OrderChange(what, before, after, show));
}

} // namespace lumarek
