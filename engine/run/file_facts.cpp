#include "engine/run/file_facts.h"

#include "engine/pdf/open_source.h"

#include <exception>

namespace lumarek {

// The full open of a run, so that a file the run would refuse is marked before it.
FileFacts file_facts(const std::string& path, const std::string& password) {
    FileFacts facts;
    try {
        OpenedSource opened = open_source({path, password}, SourceUse::Check);
        facts.page_sizes.reserve(size_t(opened.pages));
        for (int index = 0; index < opened.pages; ++index)
            facts.page_sizes.push_back(page_size(page_at(opened.doc, index)));
        facts.signed_file = opened.findings.signed_field;
        facts.pages_without_text = std::move(opened.findings.pages_without_text);
        if (opened.findings.image) {
            facts.picture_bytes = picture_bytes(opened.doc);
            facts.filed_picture_bytes = picture_bytes(open_image(path, PhotoSize::ForFiling));
        }
        facts.opens = true;
        // The copy of a signed file is an update that writes only what changed.
        if (!signature_can_stay(opened.doc))
            check_copy_writable(opened.doc);
        facts.copy_writable = true;
    } catch (const std::exception& error) {
        if (!facts.opens)
            facts = FileFacts{};
        facts.failure = user_message(error);
        facts.failure_kind = error_kind(error);
    }
    return facts;
}

} // namespace lumarek
