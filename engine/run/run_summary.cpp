#include "engine/run/run_summary.h"

#include "engine/rules/numbering.h"
#include "engine/run/batch_run.h"

#include <QDir>

namespace lumarek {

namespace {

bool failed(const QString& name, const QStringList& errors) {
    const QString start = name + QStringLiteral(": ");
    for (const QString& line : errors)
        if (line.startsWith(start))
            return true;
    return false;
}

// A label set on two lines is named on one; a bare number is named as an attachment.
QString label_of(const NumberingOptions& options, int file_index) {
    const std::string label = number_label(options, attachment_number(options, file_index));
    const QString text = QString::fromStdString(label).replace(u'\n', u' ').trimmed();
    return options.prefix.empty() ? QStringLiteral("Anhang ") + text : text;
}

QString joined_german(const QStringList& items) {
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" und ") + items.last();
}

} // namespace

RunSummary summarise_run(const QStringList& files, const QStringList& errors,
                         const Settings& snapshot, qsizetype handled) {
    RunSummary summary;
    summary.total = int(files.size());
    // Without its output folder the run wrote nothing at all.
    const bool nothing_written =
        failed(QString::fromUtf8(output_folder_name), errors) && !files.isEmpty();
    const NumberingOptions options = numbering_options(snapshot);
    for (int i = 0; i < files.size(); ++i) {
        const bool reached = handled < 0 || i < handled;
        if (nothing_written || !reached || failed(files[i], errors))
            summary.missing_labels << label_of(options, i);
        else
            ++summary.numbered;
    }
    return summary;
}

QString summary_text(const RunSummary& summary, const QString& out) {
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
    return text;
}

} // namespace lumarek
