/*
 * Turns the outcomes of a batch run into German sentences about what was saved and what is
 * missing. summarise_run first sorts the files into counts and lists of ready-made labels and
 * names, and summary_text then builds the text from that summary alone. messages_text supplies the
 * part on the split messages, both as the end of the summary and on its own.
 */
#include "engine/run/run_summary.h"

#include "engine/rules/numbering.h"
#include "engine/run/hint_sentences.h"

#include <QDir>

namespace lumarek {

namespace {

// A label set on two lines is named on one; a bare number is named as an attachment.
QString label_of(const NumberingOptions& options, int file_index) {
    const std::string label = number_label(options, attachment_number(options, file_index));
    const QString text = QString::fromStdString(label).replace(u'\n', u' ').trimmed();
    // The prefix setting decides, not the label's text: without a prefix, a label "3" reads
    // "Anhang 3".
    return options.prefix.empty() ? QStringLiteral("Anhang ") + text : text;
}

QString joined_german(const QStringList& items) {
    // Without this, a single item would get " und " in front of it and an empty list would have no
    // last item to read.
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" und ") + items.last();
}

// "Anlage K 1–K 23": the last label without the word both begin with.
QString label_range(const QString& first, const QString& last) {
    if (first == last)
        return first;
    // For "Anlage K 1" and "Anlage K 23" the first blank is at 6, both begin with "Anlage ", and
    // the result is "Anlage K 1–K 23". A label without a blank (-1) or with nothing before it (0)
    // is kept whole.
    const qsizetype blank = last.indexOf(u' ');
    if (blank > 0 && first.startsWith(last.left(blank + 1)))
        return first + u'–' + last.mid(blank + 1);
    return first + u'–' + last;
}

} // namespace

RunSummary summarise_run(const BatchResult& result, const NumberingOptions& options) {
    RunSummary summary;
    summary.total = int(result.files.size());
    // A file that was not written either holds a place in the numbering, so its label is missing
    // from the set, or has a negative place: then there is no label to name and the file name
    // stands in.
    for (const FileOutcome& file : result.files) {
        if (file.status == FileOutcome::Written)
            ++summary.numbered;
        else if (file.place < 0)
            summary.left_out << QStringLiteral("„%1“").arg(file.name);
        else
            summary.missing_labels << label_of(options, file.place);
    }
    // All three values go into one arg call, which fills the markers in a single pass: a percent
    // sign in a label is not taken for a marker.
    for (const MessageFacts& message : result.messages)
        summary.messages << QStringLiteral("%1: %2, %3")
                                .arg(message.folder,
                                     label_range(label_of(options, message.first_place),
                                                 label_of(options, message.last_place)),
                                     megabytes(message.bytes));
    return summary;
}

QString summary_text(const RunSummary& summary, const QString& out) {
    // The path is filled in last: chained arg calls replace the lowest marker left, so a folder
    // name with "%1" in it would otherwise catch a later value.
    QString text = QStringLiteral("%1 von %2 %3 nummeriert und in „%4“ gespeichert.")
                       .arg(summary.numbered)
                       .arg(summary.total)
                       .arg(summary.total == 1 ? QStringLiteral("Datei wurde")
                                               : QStringLiteral("Dateien wurden"))
                       .arg(QDir::toNativeSeparators(out));
    if (!summary.missing_labels.isEmpty())
        text += QStringLiteral("\n%1 %2.")
                    .arg(joined_german(summary.missing_labels), summary.missing_labels.size() == 1
                                                                    ? QStringLiteral("fehlt")
                                                                    : QStringLiteral("fehlen"));
    if (!summary.left_out.isEmpty())
        text += QStringLiteral("\n%1 %2 ausgelassen; die folgenden Anlagen sind aufgerückt, so "
                               "dass keine Nummer fehlt.")
                    .arg(joined_german(summary.left_out), summary.left_out.size() == 1
                                                              ? QStringLiteral("wurde")
                                                              : QStringLiteral("wurden"));
    // Checked here as well as in messages_text, since the line break would be added even to an
    // empty text.
    if (!summary.messages.isEmpty())
        text += u'\n' + messages_text(summary);
    return text;
}

QString messages_text(const RunSummary& summary) {
    if (summary.messages.isEmpty())
        return {};
    return QStringLiteral("Aufgeteilt auf %1 %2:\n")
               .arg(summary.messages.size())
               .arg(summary.messages.size() == 1 ? QStringLiteral("Nachricht")
                                                 : QStringLiteral("Nachrichten")) +
           summary.messages.join(u'\n');
}

} // namespace lumarek
