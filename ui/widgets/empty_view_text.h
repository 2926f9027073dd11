#pragma once

#include <QObject>
#include <QString>

class QAbstractItemView;

namespace lumarek {

// Writes `text` in the middle of an item view while it has no rows: what to do first,
// where the rows will stand. It lives as long as the view.
class EmptyViewText : public QObject {
    Q_OBJECT
  public:
    EmptyViewText(QAbstractItemView* view, const QString& text);

    const QString& text() const { return shown; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractItemView* const view;
    const QString shown;
};

} // namespace lumarek
