#pragma once

// Finds the main window's widgets by object name, as the GUI tests drive them.

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace lumarek::testing {

// Ends the test run when there is no such widget: every later step would fail anyway.
template <typename W> W* child(const QWidget& w, const char* name) {
    W* found = w.findChild<W*>(name);
    if (!found)
        qFatal("no widget named %s", name);
    return found;
}

// The button that shows `text`; ends the test run when there is none.
inline QPushButton* button(const QWidget& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    qFatal("no button %s", qPrintable(text));
}

// The texts of the attachment list's rows, top to bottom.
inline QStringList rows(const QWidget& w) {
    QStringList texts;
    const auto* list = child<QListWidget>(w, "list");
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace lumarek::testing
