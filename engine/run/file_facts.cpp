#include "engine/run/file_facts.h"

#include "engine/pdf/pdf_document.h"
#include "engine/pdf/source_findings.h"

#include <exception>

namespace lumarek {

// The full open of a run, so that a file the run would refuse is marked before it.
FileFacts file_facts(const std::string& path, const std::string& password) {
    FileFacts facts;
    try {
        PdfDocument doc = open_pdf(path, password);
        const int count = count_pages(doc);
        facts.page_sizes.reserve(size_t(count));
        for (int index = 0; index < count; ++index)
            facts.page_sizes.push_back(page_size(page_at(doc, index)));
        SourceFindings findings = inspect_source(doc);
        facts.signed_file = findings.signed_field;
        facts.pages_without_text = std::move(findings.pages_without_text);
        facts.opens = true;
    } catch (const std::exception& error) {
        facts = FileFacts{};
        facts.failure = user_message(error);
        facts.failure_kind = error_kind(error);
    }
    return facts;
}

} // namespace lumarek
