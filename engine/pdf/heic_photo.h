#pragma once

#include <vector>

namespace lumarek {

// Whether the bytes are an ISO media file (HEIC/HEIF), as phones save photos.
bool is_heif(const std::vector<unsigned char>& bytes);

// A HEIC photo as a JPEG of the picture as it is displayed (turns and mirrors applied).
// PDF has no filter for HEVC; a JPEG of high quality is about 1.5 times the photo, a
// lossless picture about four times. Fails as DamagedImage when it cannot be decoded.
std::vector<unsigned char> heic_as_jpeg(const std::vector<unsigned char>& bytes);

} // namespace lumarek
