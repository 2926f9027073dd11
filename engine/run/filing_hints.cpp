#include "engine/run/filing_hints.h"

#include "engine/rules/court_file_names.h"
#include "engine/rules/option_table.h"
#include "engine/rules/output_names.h"

#include <QLocale>

namespace lumarek {

namespace {

QString megabytes(std::uint64_t bytes) {
    const double mb = double(bytes) / 1e6;
    return QLocale(QLocale::German).toString(mb, 'f', mb < 100 ? 1 : 0) + " MB";
}

} // namespace

QString page_ranges(const std::vector<int>& pages) {
    QStringList parts;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t end = i;
        while (end + 1 < pages.size() && pages[end + 1] == pages[end] + 1)
            ++end;
        parts << (end == i ? QString::number(pages[i] + 1)
                           : QStringLiteral("%1–%2").arg(pages[i] + 1).arg(pages[end] + 1));
        i = end + 1;
    }
    return parts.join(", ");
}

static QStringList signature_hints(const QString& name, const SourceFindings& findings,
                                   bool signature_kept, bool merged) {
    QStringList hints;
    if (!findings.signed_field)
        return hints;
    if (findings.encrypted)
        hints << name + QStringLiteral(": Die Datei ist signiert und durch ein Besitzerkennwort "
                                       "geschützt; ihre Kopie ist unverschlüsselt neu "
                                       "geschrieben, die Signatur gilt für sie nicht.");
    else if (!signature_kept)
        hints << name + QStringLiteral(": Die Datei ist signiert, lässt sich aber nicht als "
                                       "Nachtrag ändern (sie war beschädigt); die Signatur gilt "
                                       "für die Kopie nicht.");
    else if (findings.certified_unchangeable)
        hints << name + QStringLiteral(": Die Datei ist zertifiziert und erlaubt keine Änderung; "
                                       "mit der Nummerierung verliert die Kopie die "
                                       "Zertifizierung.");
    if (merged)
        hints << name + QStringLiteral(": In %1 gilt die Signatur der Datei nicht; für das "
                                       "Gericht die einzelne Kopie einreichen.")
                            .arg(QString::fromUtf8(merged_file_name));
    return hints;
}

QStringList source_hints(const QString& name, const SourceFindings& findings, bool signature_kept,
                         bool merged) {
    QStringList hints = signature_hints(name, findings, signature_kept, merged);
    if (findings.earlier_labels)
        hints << (signature_kept
                      ? name + QStringLiteral(": Die Datei trägt schon eine Beschriftung von "
                                              "Lumarek. Sie bleibt neben der neuen stehen, denn "
                                              "die Datei ist signiert: Entfernt, gälte die "
                                              "Signatur nicht mehr.")
                      : name + QStringLiteral(": frühere Beschriftung ersetzt"));
    // As the rules on electronic filing have it: no scripts, no embedded files; searchable
    // text has been good practice, no longer a requirement, since 2022.
    if (findings.javascript)
        hints << name + QStringLiteral(": Die Datei enthält JavaScript; Dateien für die Gerichte "
                                       "dürfen keine Skripte enthalten.");
    if (findings.embedded_files)
        hints << name + QStringLiteral(": Die Datei enthält eingebettete Dateien oder "
                                       "Dateianhänge; Dateien für die Gerichte dürfen keine "
                                       "enthalten.");
    if (!findings.pages_without_text.empty())
        hints << name + QStringLiteral(": Seite %1 ohne Textebene (nur Bild), also nicht "
                                       "durchsuchbar. Üblich, wenn auch nicht vorgeschrieben, "
                                       "sind durchsuchbare Anlagen: „%2“ ergänzt den Text.")
                            .arg(page_ranges(findings.pages_without_text),
                                 QString::fromUtf8(option::recognize_text.label.data(),
                                                   qsizetype(option::recognize_text.label.size())));
    return hints;
}

QStringList cover_hints(const QString& name, const FileSurvey& survey) {
    if (survey.covered_pages.empty())
        return {};
    if (survey.content_scale < 1)
        return {name + QStringLiteral(": Seiteninhalt auf %1 % verkleinert.")
                           .arg(qRound(survey.content_scale * 100))};
    QString hint = name + QStringLiteral(": Die Beschriftung überdeckt Inhalt auf Seite %1.")
                              .arg(page_ranges(survey.covered_pages));
    if (survey.beyond_shrinking)
        hint += QStringLiteral(" Der Inhalt bleibt unverkleinert, denn er müsste dafür auf "
                               "weniger als %1 % schrumpfen.")
                    .arg(fewest_percent);
    return {hint};
}

QStringList copy_name_hints(const QString& name, const QString& copy_name) {
    const QStringList rules = refused_name_rules(copy_name);
    if (rules.isEmpty())
        return {};
    return {name + QStringLiteral(": Das besondere elektronische Anwaltspostfach nimmt den "
                                  "Dateinamen nicht an (%1). Die Option „Dateinamen für den "
                                  "elektronischen Rechtsverkehr“ benennt die Kopien passend.")
                       .arg(rules.join("; "))};
}

QStringList numbered_file_hints(const NumberingOptions& options, const QString& name,
                                const QString& copy_name, const SourceFindings& findings,
                                bool signature_kept, const FileSurvey* cover) {
    QStringList hints = source_hints(name, findings, signature_kept, options.merge);
    if (!options.court_file_names)
        hints << copy_name_hints(name, copy_name);
    if (cover)
        hints << cover_hints(name, *cover);
    return hints;
}

QStringList password_hints(const QString& name, bool opened_with_password) {
    if (!opened_with_password)
        return {};
    return {name + QStringLiteral(": Die Datei ist durch ein Kennwort geschützt; ihre Kopie ist "
                                  "ohne Kennwort geschrieben, denn Gerichte nehmen keine "
                                  "verschlüsselten Dateien an.")};
}

QStringList output_name_hints(const NumberingOptions& options, const OutputNames& names) {
    QStringList hints;
    if (const QString usual = QString::fromUtf8(index_file_name);
        options.attachment_index && names.index != usual)
        hints << QStringLiteral("%1 heißt wie das Verzeichnis; das Verzeichnis wird als %2 "
                                "geschrieben.")
                     .arg(usual, names.index);
    if (const QString usual = QString::fromUtf8(merged_file_name);
        options.merge && names.merged != usual)
        hints << QStringLiteral("%1 heißt wie die zusammengeführte Datei; sie wird als %2 "
                                "geschrieben.")
                     .arg(usual, names.merged);
    return hints;
}

QStringList message_hints(int files, std::uint64_t copy_bytes, std::uint64_t merged_bytes) {
    QStringList hints;
    if (files > message_file_limit)
        hints << QStringLiteral("Es sind %1 Dateien; eine Nachricht an das Gericht darf höchstens "
                                "%2 Dateien enthalten.")
                     .arg(files)
                     .arg(message_file_limit);
    if (copy_bytes > message_byte_limit)
        hints << QStringLiteral("Die Kopien sind zusammen %1 groß; eine Nachricht an das Gericht "
                                "darf höchstens %2 enthalten.")
                     .arg(megabytes(copy_bytes), megabytes(message_byte_limit));
    if (merged_bytes > message_byte_limit)
        hints << QStringLiteral("%1 ist %2 groß; eine Nachricht an das Gericht darf höchstens %3 "
                                "enthalten.")
                     .arg(QString::fromUtf8(merged_file_name), megabytes(merged_bytes),
                          megabytes(message_byte_limit));
    return hints;
}

} // namespace lumarek
