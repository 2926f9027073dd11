#pragma once

#include <QWidget>

class QBoxLayout;

namespace lumarek {

// The numbering form and the attachment list side by side where the width allows both
// their minimum widths, so that the list takes the window's whole height beside the
// form; below the form, with room for a few rows, where it does not.
class FormBesideList : public QWidget {
  public:
    // `form` is the scrolling form, `list` the attachment list with its buttons.
    FormBesideList(QWidget* form, QWidget* list, int gap, QWidget* parent = nullptr);

    bool side_by_side() const;

    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int side_by_side_width() const;
    void arrange(int width);

    QWidget* form;
    QWidget* list;
    QBoxLayout* layout;
    int gap;
};

} // namespace lumarek
