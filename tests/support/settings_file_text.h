#pragma once

// The bytes the window writes into settings.json for its form, written out once for
// every test that compares files byte for byte.

#include <QByteArray>
#include <QList>

namespace lumarek::testing {

// The form at the window's defaults but for what a test sets.
struct StoredForm {
    int start_no = 1;
    QByteArray prefix;
    // Both margins: in millimetres as the form shows them, and in points.
    QByteArray margin_mm = "8.5";
    QByteArray margin_pt = "24.09448818897638";
};

// The form's members in the order the window appends them, one a line at two blanks,
// joined by ",\n". `kept` leaves out members that the file held before: they stay in
// their places.
QByteArray form_member_lines(const StoredForm& form = {}, const QList<QByteArray>& kept = {});

// The whole file of a window whose settings hold nothing but the form.
QByteArray settings_file_text(const StoredForm& form = {});

// One numbering template, at the indentation of a member of "templates".
QByteArray template_text(const QByteArray& name, const StoredForm& form = {});

} // namespace lumarek::testing
