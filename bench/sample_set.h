#pragma once

// A deterministic folder of attachments that looks like a real filing: letters and
// reports as text pages, scanned documents as full-page images, some with outlines,
// links or a filled form field.

#include <string>
#include <vector>

namespace lumarek::bench {

struct SampleFile {
    std::string name; // "Anlage 7.pdf"; a few end in ".PDF"
    int pages = 0;
    int image_pages = 0;
};

// Writes `files` PDFs holding `pages` pages in total (5 to 120 per file) into dir, which
// must exist, and returns them in natural order. Throws std::invalid_argument when the
// pages cannot be spread that way and std::runtime_error when a file cannot be written.
std::vector<SampleFile> write_sample_set(const std::string& dir, int files, int pages);

// Writes the volumes of one long case record ("Band 1.pdf", …, at most 400 pages each,
// `pages` in total) into dir, mostly text with a scanned page now and then, each page
// with content of its own; they are joined into one file by the caller.
std::vector<SampleFile> write_volumes(const std::string& dir, int pages);

} // namespace lumarek::bench
