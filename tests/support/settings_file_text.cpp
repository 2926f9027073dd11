/*
 * Renders the expected JSON by hand from one ordered table whose values are already JSON text, so
 * no serializer takes part. A whole file takes the table at indent 2, less the keys a caller keeps
 * back; a template takes the flagged rows at indent 6.
 */
#include "tests/support/settings_file_text.h"

#include <vector>

namespace lumarek::testing {

namespace {

struct Member {
    QByteArray key;
    QByteArray value;
    // False for the folder and the margins in points: a template holds its margins in millimetres
    // alone.
    bool in_template;
};

// Row order is output order for both texts. The prefix goes between quotes as it is, so it must
// hold nothing that JSON escapes.
std::vector<Member> form_members(const StoredForm& form) {
    return {
        {"folder", "\"\"", false},
        {"start_no", QByteArray::number(form.start_no), true},
        {"prefix", '"' + form.prefix + '"', true},
        {"separator", "\"Leerzeichen\"", true},
        {"position", "\"Unten rechts\"", true},
        {"font_size", "10.0", true},
        {"margin_x_mm", form.margin_mm, true},
        {"margin_y_mm", form.margin_mm, true},
        {"margin_x", form.margin_pt, false},
        {"margin_y", form.margin_pt, false},
        {"page_numbering", "false", true},
        {"page_start_no", "1", true},
        {"page_number_mode", "\"Über alle Anhänge fortlaufend\"", true},
        {"page_position", "\"Unten mittig\"", true},
        {"merge", "false", true},
        {"erv_file_names", "false", true},
        {"attachment_index", "false", true},
        {"check_overlap", "true", true},
        {"shrink_content", "false", true},
        {"recognize_text", "false", true},
        {"label_background", "false", true},
        {"split_messages", "false", true},
        {"message_limit_mb", "190", true},
        {"reduce_photos", "false", true},
    };
}

// Gives no comma or line end, as callers join the lines: "merge" at indent 2 becomes two blanks,
// then "merge": false.
QByteArray line(const Member& member, int indent) {
    return QByteArray(indent, ' ') + '"' + member.key + "\": " + member.value;
}

} // namespace

QByteArray form_member_lines(const StoredForm& form, const QList<QByteArray>& kept) {
    QList<QByteArray> lines;
    for (const Member& member : form_members(form))
        if (!kept.contains(member.key))
            lines << line(member, 2);
    return lines.join(",\n");
}

QByteArray settings_file_text(const StoredForm& form) {
    return "{\n" + form_member_lines(form) + "\n}";
}

// Ends without a comma, so the caller can place the entry anywhere among its siblings.
QByteArray template_text(const QByteArray& name, const StoredForm& form) {
    QList<QByteArray> lines;
    for (const Member& member : form_members(form))
        if (member.in_template)
            lines << line(member, 6);
    return "    \"" + name + "\": {\n" + lines.join(",\n") + "\n    }";
}

} // namespace lumarek::testing
