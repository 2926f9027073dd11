#pragma once

#include <string>
#include <string_view>

namespace lumarek {

// The data in FlateDecode's (zlib) form, for streams of a few hundred bytes such as a
// page's labels: one compressor per thread, reset between streams, because setting one up
// costs more than compressing a label, and a save would otherwise set one up per stream.
// Fails with a PdfError when the compressor cannot be had.
std::string deflate_short(std::string_view data);

} // namespace lumarek
