/*
 * Turns hints into the German sentences shown in the window or on the command line. A switch over
 * the hint's kind picks the sentence and fills in the facts the hint carries, while the audience
 * decides how an option is named. Callers get either one line per hint or grouped entries, in
 * which hints on several files share one text. Grouping compares the hints themselves and makes
 * text only afterwards, so a change of wording does not alter what is grouped, but a new field in
 * a hint can.
 */
#include "engine/run/hint_sentences.h"

#include "engine/rules/output_names.h"

#include <QLocale>

#include <optional>
#include <string_view>

namespace lumarek {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A hint names this many older files; the rest are counted.
constexpr int older_files_named = 3;

// The count in the text is that of all the names, even where the list is cut: five files read as 5
// with "a, b, c, …" behind it. The count is filled in before the names, so a file name that
// contains "%1" or "%2" is not taken for a placeholder.
QString older_files_text(const QStringList& names, Audience audience) {
    QStringList shown = names.mid(0, older_files_named);
    if (names.size() > older_files_named)
        shown << QStringLiteral("…");
    QString text = names.size() == 1
                       ? QStringLiteral("Im Ausgabeordner liegt eine ältere PDF-Datei, die dieser "
                                        "Lauf nicht geschrieben hat (%1); sie gehört nicht zu "
                                        "diesen Anlagen.")
                             .arg(shown.join(QStringLiteral(", ")))
                       : QStringLiteral("Im Ausgabeordner liegen %1 ältere PDF-Dateien, die dieser "
                                        "Lauf nicht geschrieben hat (%2); sie gehören nicht zu "
                                        "diesen Anlagen.")
                             .arg(names.size())
                             .arg(shown.join(QStringLiteral(", ")));
    // The window asks before a run whether to move them; the command line needs telling.
    if (audience == Audience::CommandLine)
        text += QStringLiteral(" --clean-output verschiebt sie vor dem Lauf in den Papierkorb.");
    return text;
}

// The box names a few of the files moved; the details and the command line name them all.
QString moved_files_text(const QStringList& names, bool brief) {
    // Five files read "a, b und 3 weitere" when brief and are listed in full otherwise. The names
    // again go into the sentence last, after the count.
    const QString files = brief ? named_files(names) : names.join(QStringLiteral(", "));
    return names.size() == 1
               ? QStringLiteral("Eine ältere PDF-Datei aus dem Ausgabeordner in den Papierkorb "
                                "verschoben: %1.")
                     .arg(files)
               : QStringLiteral("%1 ältere PDF-Dateien aus dem Ausgabeordner in den Papierkorb "
                                "verschoben: %2.")
                     .arg(names.size())
                     .arg(files);
}

// Empty for a hint without an option, which would leave a gap in the sentence. Whoever creates a
// hint of a kind whose sentence names an option therefore has to set it.
QString option_of(const Hint& hint, Audience audience) {
    return hint.option ? option_name(*hint.option, audience) : QString();
}

QString renames_copies(const Hint& hint, Audience audience) {
    return QStringLiteral("Die Option %1 benennt die Kopien passend.")
        .arg(option_of(hint, audience));
}

// What the hint says, after its file's name where it has one; `brief` for the box's
// entries, which leave long lists to the details.
QString text_of(const Hint& hint, Audience audience, bool brief = false) {
    // The switch has no default, so a compiler that checks switches over enums can point out a
    // kind that has no sentence. `value(0)` and `value(1)` give an empty string where a hint
    // carries too few names, instead of reading past the end of the list.
    switch (hint.kind) {
    case HintKind::SignedAndOwnerProtected:
        return QStringLiteral("Die Datei ist signiert und durch ein Besitzerkennwort geschützt; "
                              "ihre Kopie ist unverschlüsselt neu geschrieben, die Signatur gilt "
                              "für sie nicht.");
    case HintKind::SignatureNotKept:
        return QStringLiteral("Die Datei ist signiert, lässt sich aber nicht als Nachtrag ändern "
                              "(sie war beschädigt); die Signatur gilt für die Kopie nicht.");
    case HintKind::CertificationLost:
        return QStringLiteral("Die Datei ist zertifiziert und erlaubt keine Änderung; mit der "
                              "Nummerierung verliert die Kopie die Zertifizierung.");
    case HintKind::SignatureNotInMerged:
        return QStringLiteral("In %1 gilt die Signatur der Datei nicht; für das Gericht die "
                              "einzelne Kopie einreichen.")
            .arg(hint.names.value(0));
    case HintKind::EarlierLabelReplaced:
        return QStringLiteral("frühere Beschriftung ersetzt");
    case HintKind::EarlierLabelKept:
        return QStringLiteral("Die Datei trägt schon eine Beschriftung von Lumarek. Sie bleibt "
                              "neben der neuen stehen, denn die Datei ist signiert: Entfernt, "
                              "gälte die Signatur nicht mehr.");
    case HintKind::JavaScript:
        return QStringLiteral("Die Datei enthält JavaScript; Dateien für die Gerichte dürfen "
                              "keine Skripte enthalten.");
    case HintKind::EmbeddedFiles:
        return QStringLiteral("Die Datei enthält eingebettete Dateien oder Dateianhänge; Dateien "
                              "für die Gerichte dürfen keine enthalten.");
    case HintKind::PagesWithoutText:
        return QStringLiteral("Seite %1 ohne Textebene (nur Bild), also nicht durchsuchbar. "
                              "Üblich, wenn auch nicht vorgeschrieben, sind durchsuchbare "
                              "Anlagen: %2 ergänzt den Text.")
            .arg(page_ranges(hint.pages), option_of(hint, audience));
    case HintKind::ContentShrunk:
        return QStringLiteral("Seiteninhalt auf %1 % verkleinert.").arg(hint.amount);
    case HintKind::LabelCoversContent:
        return QStringLiteral("Die Beschriftung überdeckt Inhalt auf Seite %1.")
            .arg(page_ranges(hint.pages));
    case HintKind::LabelCoversUnshrunk:
        return QStringLiteral("Die Beschriftung überdeckt Inhalt auf Seite %1. Der Inhalt bleibt "
                              "unverkleinert, denn er müsste dafür auf weniger als %2 % "
                              "schrumpfen.")
            .arg(page_ranges(hint.pages))
            .arg(hint.limit);
    // The broken rules are joined with semicolons inside the parentheses. The advice is appended
    // after the placeholder is filled, so nothing in the rules' text can disturb it.
    case HintKind::NameRefused:
        return QStringLiteral("Das besondere elektronische Anwaltspostfach nimmt den Dateinamen "
                              "nicht an (%1). ")
                   .arg(hint.names.join(QStringLiteral("; "))) +
               renames_copies(hint, audience);
    case HintKind::PasswordRemoved:
        return QStringLiteral("Die Datei ist durch ein Kennwort geschützt; ihre Kopie ist ohne "
                              "Kennwort geschrieben, denn Gerichte nehmen keine verschlüsselten "
                              "Dateien an.");
    case HintKind::TextRecognised:
        return QStringLiteral("Text auf Seite %1 durch Texterkennung ergänzt.")
            .arg(page_ranges(hint.pages));
    case HintKind::RecognitionUnsure:
        return QStringLiteral("Texterkennung unsicher auf Seite %1.").arg(page_ranges(hint.pages));
    case HintKind::IndexRenamed:
        return QStringLiteral("%1 heißt wie das Verzeichnis; das Verzeichnis wird als %2 "
                              "geschrieben.")
            .arg(hint.names.value(0), hint.names.value(1));
    case HintKind::MergedRenamed:
        return QStringLiteral("%1 heißt wie die zusammengeführte Datei; sie wird als %2 "
                              "geschrieben.")
            .arg(hint.names.value(0), hint.names.value(1));
    case HintKind::TooManyFiles:
        return QStringLiteral("Es sind %1 Dateien; eine Nachricht an das Gericht darf höchstens "
                              "%2 Dateien enthalten.")
            .arg(hint.amount)
            .arg(hint.limit);
    case HintKind::CopiesTooLarge:
        return QStringLiteral("Die Kopien sind zusammen %1 groß; eine Nachricht an das Gericht "
                              "darf höchstens %2 enthalten.")
            .arg(megabytes(hint.amount), megabytes(hint.limit));
    // All three values go in with a single `arg` call, which fills the placeholders in one pass. A
    // merged file named "a%2.pdf" therefore keeps its name, where chained calls would put the size
    // into it.
    case HintKind::MergedTooLarge:
        return QStringLiteral("%1 ist %2 groß; eine Nachricht an das Gericht darf höchstens %3 "
                              "enthalten.")
            .arg(hint.names.value(0), megabytes(hint.amount), megabytes(hint.limit));
    case HintKind::AttachmentOverLimit:
        // The first message also carries the index: its copy may fit the limit alone.
        return QStringLiteral("Die Kopie steht allein in ihrer Nachricht, und die ist mit %1 "
                              "über der Grenze von %2. Abhilfe: die Datei verkleinern, bei "
                              "Fotos mit %3.")
            .arg(megabytes(hint.amount), megabytes(hint.limit), option_of(hint, audience));
    // The reason is passed on word for word, the same for both audiences.
    case HintKind::RecognitionNotStarted:
        return hint.detail;
    case HintKind::OlderFiles:
        return older_files_text(hint.names, audience);
    case HintKind::OlderFilesMoved:
        return moved_files_text(hint.names, brief);
    case HintKind::OfficeLeftOut:
        return QStringLiteral("Nicht nummeriert: %1. Zum Umwandeln wird LibreOffice benötigt "
                              "(Paket libreoffice-writer-nogui).")
            .arg(hint.names.join(QStringLiteral(", ")));
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// The entry for several files with hints of one kind, where the kind reads better under a
// heading than after a list of names; the facts that differ between the files are left to
// the details.
std::optional<QString> headed_entry(const Hint& hint, const QStringList& files, Audience audience) {
    // The sentence is made from the file names and the hint's option alone. The rules each name
    // breaks may differ within the group, so they are left out here.
    if (hint.kind == HintKind::NameRefused)
        return QStringLiteral("Dateinamen, die das Anwaltspostfach nicht annimmt: %1. ")
                   .arg(named_files(files)) +
               renames_copies(hint, audience);
    return std::nullopt;
}

// Asks `headed_entry` itself, so that the kinds with a heading are listed in one place. The text
// built on the way is thrown away, and the window audience is an arbitrary choice because the
// answer depends on the kind. `headed_entry` must therefore cope with an empty list of files.
bool has_heading(const Hint& hint) {
    return headed_entry(hint, {}, Audience::Window).has_value();
}

// Whether two hints on files make one entry: of one kind, and with the same facts apart
// from the file unless the kind's heading leaves the facts to the details.
bool group_together(const Hint& a, const Hint& b) {
    // Hints on the set have no file to be listed under, so each stays an entry of its own, even
    // next to an equal one.
    if (a.file.isEmpty() || b.file.isEmpty() || a.kind != b.kind)
        return false;
    if (has_heading(a))
        return true;
    // Giving the copy the other hint's file name makes the comparison cover the remaining fields,
    // including ones added to Hint later. Two files shrunk to 90 percent share an entry; one at 90
    // and one at 85 do not. `option` is compared as a pointer, so both hints must point to the
    // same table entry, not to equal copies.
    Hint same_file = b;
    same_file.file = a.file;
    return a == same_file;
}

} // namespace

QString megabytes(std::uint64_t bytes) {
    // A megabyte is a million bytes here. 4,200,000 bytes become 4.2 and get one decimal, "4,2
    // MB"; 187,400,000 become 187.4 and, being at least 100, none, "187 MB".
    const double mb = double(bytes) / 1e6;
    return QLocale(QLocale::German).toString(mb, 'f', mb < 100 ? 1 : 0) + " MB";
}

QString option_name(const OptionKey& option, Audience audience) {
    // An option without a flag is named by its quoted label on the command line too.
    if (audience == Audience::CommandLine && !option.flag.empty())
        return text_of(option.flag);
    return QStringLiteral("„%1“").arg(text_of(option.label));
}

// Expects the pages in ascending order without duplicates; a page listed twice would appear twice.
// No pages give an empty string.
QString page_ranges(const std::vector<int>& pages) {
    QStringList parts;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t end = i;
        // Extends the run as long as the next page follows directly. For {2, 3, 4, 8} `end` stops
        // at index 2, giving "3–5", and the next round starts at index 3 and gives "9".
        while (end + 1 < pages.size() && pages[end + 1] == pages[end] + 1)
            ++end;
        parts << (end == i ? QString::number(pages[i] + 1)
                           : QStringLiteral("%1–%2").arg(pages[i] + 1).arg(pages[end] + 1));
        i = end + 1;
    }
    return parts.join(", ");
}

QString named_files(const QStringList& names) {
    // Joining covers both short cases: no names give an empty string, a single name comes back as
    // it is.
    if (names.size() < 2)
        return names.join(QString());
    // Two names are shown and the rest counted, so four names end in "und 2 weitere". At least two
    // are always left over, which keeps the plural right.
    if (names.size() > 3)
        return names[0] + QStringLiteral(", ") + names[1] +
               QStringLiteral(" und %1 weitere").arg(names.size() - 2);
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" und ") + names.last();
}

// Uses the full text, never the brief one, so a hint's long lists stay complete here.
QString hint_sentence(const Hint& hint, Audience audience) {
    const QString text = text_of(hint, audience);
    return hint.file.isEmpty() ? text : hint.file + QStringLiteral(": ") + text;
}

QStringList hint_sentences(const Hints& hints, Audience audience) {
    QStringList sentences;
    for (const Hint& hint : hints)
        sentences << hint_sentence(hint, audience);
    return sentences;
}

QStringList grouped_hint_sentences(const Hints& hints, Audience audience) {
    struct Group {
        // Points into `hints`, which outlives the groups. It stands for the whole group: later
        // hints are compared with it, and the shared text is made from it.
        const Hint* first;
        QStringList files;
    };
    std::vector<Group> groups;
    for (const Hint& hint : hints) {
        Group* found = nullptr;
        // At most one group can match, because hints that match the same hint also match each
        // other; searching on after a hit changes nothing. `found` is used before the next
        // `push_back`, which may move the groups.
        for (Group& group : groups)
            if (group_together(*group.first, hint))
                found = &group;
        if (found)
            found->files << hint.file;
        else
            groups.push_back({&hint, {hint.file}});
    }
    QStringList entries;
    for (const Group& group : groups) {
        const Hint& first = *group.first;
        // A hint on the set always lands here, since its group holds just its one empty file name.
        // It is the only case that asks for the brief text.
        if (group.files.size() < 2)
            entries << (first.file.isEmpty() ? text_of(first, audience, true)
                                             : hint_sentence(first, audience));
        else
            entries << headed_entry(first, group.files, audience)
                           .value_or(named_files(group.files) + QStringLiteral(": ") +
                                     text_of(first, audience));
    }
    return entries;
}

} // namespace lumarek
