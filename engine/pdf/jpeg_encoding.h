#pragma once

#include <vector>

namespace lumarek {

// A JPEG in memory that libjpeg allocated with malloc; the caller frees `data`.
struct JpegBytes {
    unsigned char* data = nullptr;
    unsigned long size = 0;
};

// Samples (`components` 1 for grey, 3 for RGB, 8 bits each, rows `stride` bytes apart) as
// a baseline JPEG of `quality` (1–100), chroma halved as cameras do. Plain C underneath and
// never throws, so that it may run inside MuPDF's error handling: no data where libjpeg
// refused the samples or memory ran out.
JpegBytes jpeg_from_samples(const unsigned char* samples, int stride, int width, int height,
                            int components, int quality) noexcept;

// The same as bytes; throws PdfError (ImageUnreadable) where there are none.
std::vector<unsigned char> encode_jpeg(const unsigned char* samples, int stride, int width,
                                       int height, int components, int quality);

} // namespace lumarek
