#pragma once

#include "engine/pdf/image_pages.h"
#include "engine/pdf/pdf_document.h"
#include "engine/pdf/source_findings.h"

#include <string>

namespace lumarek {

// A source file of the folder and what opens it.
struct SourceRef {
    std::string path;          // UTF-8
    std::string password = {}; // the one the user gave for the file; empty for any other
    PhotoSize photos = PhotoSize::AsTaken; // an image file's pictures as the run stores them
};

// What a source file is opened for. Every use sees the same file: opened with its password,
// the labels of an earlier run taken out (a signed file keeps them, as its signature covers
// them), its findings read after that.
enum class SourceUse {
    Read,   // its pages only looked at (surveys, recognition): the quick open
    Check,  // looked at as the run sees it (file facts, preview): the full open, which finds damage
    Number, // numbered into a copy: the full open, a signed file as a working copy
};

// A source file opened for one use, with what it holds that courts complain about.
struct OpenedSource {
    PdfDocument doc;
    int pages = 0;
    SourceFindings findings; // read before stamping, which gives every page a font
    // The copy is written as an update of the original, which keeps its signature.
    bool signature_kept = false;
};

// Opens the file for `use`. For Number, `copy_path` is where its copy goes: a signed file
// opens as a working copy beside it that its save appends to, so that its signature stays
// verifiable for what was signed; where that cannot be done it opens like any other. Its
// copy is written without the password. An image file (by its name's suffix) opens as the
// pages open_image makes of it, for every use; an office document as the PDF LibreOffice
// made of it (office_conversion.h). Fails with the kind of the file's failure.
OpenedSource open_source(const SourceRef& source, SourceUse use, const std::string& copy_path = {});

// The open step of the preview: a new document holding only the page at `page_index` of
// the file, as open_source gives it for Check; the file is only read.
PdfDocument open_source_page(const SourceRef& source, int page_index);

// Removes the working copy a document opened for update leaves behind when it is dropped
// unsaved.
void discard_working_copy(const PdfDocument& doc);

} // namespace lumarek
