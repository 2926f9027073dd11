#pragma once

#include "engine/pdf/pdf_document.h"

#include <cstdint>
#include <string>

namespace lumarek {

// An image file (photo, screenshot, scan; JPEG, PNG, TIFF, HEIC) as a PDF document held in
// memory, one page per picture (every page of a TIFF). A page is A4, upright or across as
// the picture is displayed (its orientation tag applied), the picture fitted inside margins
// that leave the label band free; a scan of 300 dpi or more that is A4-sized already keeps
// its size and fills its page. A JPEG keeps its bytes; a black-and-white picture is stored
// with fax compression, others without loss (HEIC: see heic_photo.h). Fails as
// DamagedImage for a picture that cannot be decoded, like open_pdf for a missing file.
//
// ForFiling stores a picture at no more than 200 dpi on its page, as JPEG, for a filing
// that has to fit a court's mailbox; a picture that is no finer keeps its bytes.
enum class PhotoSize { AsTaken, ForFiling };
PdfDocument open_image(const std::string& path, PhotoSize size = PhotoSize::AsTaken);

// The bytes the images of `doc` take as stored: what the pictures of an image file add to
// its copy.
std::uint64_t picture_bytes(const PdfDocument& doc);

} // namespace lumarek
