/*
 * Turns a HEIC photo into JPEG bytes with libheif and holds the latest results in a list shared by
 * the whole process. A request first looks for an entry with the same source bytes; only a miss
 * goes on to decode, encode and store. Failures reported by libheif leave as PdfError, and nothing
 * is stored for them, so the next request decodes again.
 */
#include "engine/pdf/heic_photo.h"

#include "engine/base/pdf_error.h"
#include "engine/pdf/jpeg_encoding.h"

#include <libheif/heif.h>

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace lumarek {

namespace {

// Visually lossless for photos; lower settings show blocks in skies and walls.
constexpr int jpeg_quality = 92;

struct HeifContextDrop {
    void operator()(heif_context* ctx) const { heif_context_free(ctx); }
};
struct HeifHandleDrop {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDrop {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

[[noreturn]] void refuse(const char* detail) {
    throw PdfError(Problem::ImageUnreadable, {}, detail ? detail : "");
}

// The JPEG is shared so that a reader can still copy it after another thread has pushed its entry
// out of the list.
struct Made {
    std::vector<unsigned char> heic;
    std::shared_ptr<const std::vector<unsigned char>> jpeg;
};

// Compared by their bytes, so that a photo replaced under the same name is made again.
constexpr std::size_t photos_kept = 3;
// Guards `made`. It is held for a lookup or an insertion but not while decoding, so a slow photo
// does not block the others.
std::mutex made_mutex;
std::deque<Made> made;

std::shared_ptr<const std::vector<unsigned char>>
made_before(const std::vector<unsigned char>& heic) {
    const std::lock_guard lock(made_mutex);
    for (const Made& photo : made)
        if (photo.heic == heic)
            return photo.jpeg;
    return nullptr;
}

// Entries leave in the order they were stored, and a hit does not renew one: after A, B and C,
// storing D drops A even if A was just read.
void keep(const std::vector<unsigned char>& heic,
          std::shared_ptr<const std::vector<unsigned char>> jpeg) {
    const std::lock_guard lock(made_mutex);
    made.push_front({heic, std::move(jpeg)});
    if (made.size() > photos_kept)
        made.pop_back();
}

std::vector<unsigned char> decoded_as_jpeg(const std::vector<unsigned char>& bytes) {
    std::unique_ptr<heif_context, HeifContextDrop> context(heif_context_alloc());
    if (!context)
        throw std::bad_alloc();
    // libheif reads from `bytes` itself here, so the vector must stay alive and unchanged as long
    // as the context.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                                  bytes.size(), nullptr);
    if (error.code != heif_error_Ok)
        refuse(error.message);
    heif_image_handle* raw_handle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &raw_handle);
    // Owned before the error check, so that `refuse` throwing cannot leak it; a null handle is
    // never released.
    std::unique_ptr<heif_image_handle, HeifHandleDrop> handle(raw_handle);
    if (error.code != heif_error_Ok)
        refuse(error.message);
    heif_image* raw_image = nullptr;
    // Without options libheif applies the photo's turn and mirror.
    error = heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, nullptr);
    std::unique_ptr<heif_image, HeifImageDrop> image(raw_image);
    if (error.code != heif_error_Ok)
        refuse(error.message);
    // The distance between rows in bytes, which may exceed width * 3 because of padding.
    int stride = 0;
    const uint8_t* rgb =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!rgb || width <= 0 || height <= 0)
        refuse("no picture");
    return encode_jpeg(rgb, stride, width, height, 3, jpeg_quality);
}

} // namespace

// The size test keeps the comparison of bytes 4 to 7 in bounds. The brand after them is not looked
// at, so an MP4 passes too.
bool is_heif(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data() + 4, "ftyp", 4) == 0;
}

std::vector<unsigned char> heic_as_jpeg(const std::vector<unsigned char>& bytes) {
    if (auto jpeg = made_before(bytes))
        return *jpeg;
    auto jpeg = std::make_shared<const std::vector<unsigned char>>(decoded_as_jpeg(bytes));
    keep(bytes, jpeg);
    return *jpeg;
}

} // namespace lumarek
