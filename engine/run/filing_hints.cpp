/*
 * Turns what a run learned about its files, copies and output sizes into hints for the user. The
 * functions keep no state: each builds a list from its arguments, and an empty list means there is
 * nothing to tell. For a numbered file, the hints on its source, its copy's name and its covered
 * pages are joined in that order. Renamed outputs and message sizes are judged separately, from
 * the output names and byte totals.
 */
#include "engine/run/filing_hints.h"

#include "engine/rules/content_scale.h"
#include "engine/rules/court_file_names.h"
#include "engine/rules/option_table.h"
#include "engine/rules/output_names.h"

namespace lumarek {

// At most one hint tells what became of the signature itself, and the first match wins: an
// encrypted signed file gets SignedAndOwnerProtected whether or not the signature was kept.
// CertificationLost is reached only with the signature kept.
static Hints signature_hints(const QString& name, const SourceFindings& findings,
                             bool signature_kept, const QString& merged) {
    Hints hints;
    if (!findings.signed_field)
        return hints;
    if (findings.encrypted)
        hints.push_back({HintKind::SignedAndOwnerProtected, name});
    else if (!signature_kept)
        hints.push_back({HintKind::SignatureNotKept, name});
    else if (findings.certified_unchangeable)
        hints.push_back({HintKind::CertificationLost, name});
    // Outside the chain above, so it is added even when the copy keeps its signature.
    if (!merged.isEmpty())
        hints.push_back({.kind = HintKind::SignatureNotInMerged, .file = name, .names = {merged}});
    return hints;
}

Hints source_hints(const QString& name, const SourceFindings& findings, bool signature_kept,
                   const QString& merged) {
    Hints hints = signature_hints(name, findings, signature_kept, merged);
    if (findings.earlier_labels)
        hints.push_back(
            {signature_kept ? HintKind::EarlierLabelKept : HintKind::EarlierLabelReplaced, name});
    // As the rules on electronic filing have it: no scripts, no embedded files; searchable
    // text has been good practice, no longer a requirement, since 2022.
    if (findings.javascript)
        hints.push_back({HintKind::JavaScript, name});
    if (findings.embedded_files)
        hints.push_back({HintKind::EmbeddedFiles, name});
    if (!findings.pages_without_text.empty())
        hints.push_back({.kind = HintKind::PagesWithoutText,
                         .file = name,
                         .pages = findings.pages_without_text,
                         .option = &option::recognize_text});
    return hints;
}

// Gives at most one hint, and none when no page is covered, even if the scale is below 1.
Hints cover_hints(const QString& name, const FileSurvey& survey) {
    if (survey.covered_pages.empty())
        return {};
    // The scale becomes a whole percentage: 0.876 is reported as 88.
    if (survey.content_scale < 1)
        return {{.kind = HintKind::ContentShrunk,
                 .file = name,
                 .amount = std::uint64_t(qRound(survey.content_scale * 100))}};
    if (survey.beyond_shrinking)
        return {{.kind = HintKind::LabelCoversUnshrunk,
                 .file = name,
                 .pages = survey.covered_pages,
                 .limit = fewest_percent}};
    return {{.kind = HintKind::LabelCoversContent, .file = name, .pages = survey.covered_pages}};
}

// One hint carries every broken rule, rather than one hint for each rule.
Hints copy_name_hints(const QString& name, const QString& copy_name) {
    const QStringList rules = refused_name_rules(copy_name);
    if (rules.isEmpty())
        return {};
    return {{.kind = HintKind::NameRefused,
             .file = name,
             .option = &option::erv_file_names,
             .names = rules}};
}

Hints numbered_file_hints(const NumberingOptions& options, const QString& name,
                          const QString& copy_name, const QString& merged,
                          const SourceFindings& findings, bool signature_kept,
                          const FileSurvey* cover) {
    Hints hints = source_hints(name, findings, signature_kept, merged);
    // With court file names on, the copies are already named for filing, so the check is left out.
    if (!options.court_file_names)
        append(hints, copy_name_hints(name, copy_name));
    // A null survey means no cover hints; it is not an error.
    if (cover)
        append(hints, cover_hints(name, *cover));
    return hints;
}

Hints password_hints(const QString& name, bool opened_with_password) {
    if (!opened_with_password)
        return {};
    return {{HintKind::PasswordRemoved, name}};
}

// A hint needs both the option switched on and a name that differs from the usual one, so an
// output that isn't asked for is never reported as renamed.
Hints output_name_hints(const NumberingOptions& options, const OutputNames& names) {
    Hints hints;
    if (const QString usual = QString::fromUtf8(index_file_name);
        options.attachment_index && names.index != usual)
        hints.push_back({.kind = HintKind::IndexRenamed, .names = {usual, names.index}});
    if (const QString usual = QString::fromUtf8(merged_file_name);
        options.merge && names.merged != usual)
        hints.push_back({.kind = HintKind::MergedRenamed, .names = {usual, names.merged}});
    return hints;
}

// The limits themselves are still allowed, as each comparison is strict. The copies and the merged
// file are measured separately, so both can be reported; a merged size of 0 gives no hint.
Hints message_hints(int files, std::uint64_t copy_bytes, std::uint64_t merged_bytes,
                    const QString& merged) {
    Hints hints;
    if (files > message_file_limit)
        hints.push_back({.kind = HintKind::TooManyFiles,
                         .amount = std::uint64_t(files),
                         .limit = message_file_limit});
    if (copy_bytes > message_byte_limit)
        hints.push_back(
            {.kind = HintKind::CopiesTooLarge, .amount = copy_bytes, .limit = message_byte_limit});
    if (merged_bytes > message_byte_limit)
        hints.push_back({.kind = HintKind::MergedTooLarge,
                         .names = {merged},
                         .amount = merged_bytes,
                         .limit = message_byte_limit});
    return hints;
}

// Each message's `first` is used as an index into `numbered`, so the list must be the one the
// messages were split from, in the same order.
Hints split_message_hints(const std::vector<SentMessage>& messages,
                          const std::vector<NumberedFile>& numbered, std::uint64_t limit) {
    Hints hints;
    for (const SentMessage& message : messages) {
        // The hint names only the message's first file and reports the whole message's bytes
        // against the caller's `limit`.
        if (message.over_limit)
            hints.push_back({.kind = HintKind::AttachmentOverLimit,
                             .file = numbered[std::size_t(message.first)].name,
                             .option = &option::reduce_photos,
                             .amount = message.bytes,
                             .limit = limit});
        // The merged file is held to the fixed message_byte_limit, not to `limit`, so one message
        // can give both hints.
        if (message.merged_bytes > message_byte_limit)
            hints.push_back({.kind = HintKind::MergedTooLarge,
                             .names = {message.merged},
                             .amount = message.merged_bytes,
                             .limit = message_byte_limit});
    }
    return hints;
}

} // namespace lumarek
