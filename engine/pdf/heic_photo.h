#pragma once

#include <vector>

namespace lumarek {

// Whether the bytes are an ISO media file (HEIC/HEIF), as phones save photos.
bool is_heif(const std::vector<unsigned char>& bytes);

// A HEIC photo as a JPEG of the picture as it is displayed (turns and mirrors applied).
// PDF has no filter for HEVC. Measured on 12 MP pictures: the JPEG (quality 92, chroma
// halved as cameras do) was about the photo's size on a grainy one and 3.8 times on a
// smooth one, where a lossless picture took 3.9 and 20 times. The last few photos made
// are kept, as every reader of the file (facts, preview, survey, run) opens it and
// decoding takes a second or more. Fails as DamagedImage when it cannot be decoded.
std::vector<unsigned char> heic_as_jpeg(const std::vector<unsigned char>& bytes);

} // namespace lumarek
