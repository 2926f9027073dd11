/*
 * Compresses rows of raw samples into a JPEG in memory. encode_jpeg calls jpeg_from_samples, which
 * allocates the job on the heap and runs encode on it; a libjpeg error jumps back into encode and
 * comes out as false, then as empty JpegBytes, and only encode_jpeg turns that into an exception.
 */
#include "engine/pdf/jpeg_encoding.h"

#include "engine/base/pdf_error.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace lumarek {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it jumps back
// to the encoder below, which holds no C++ objects.
struct JpegFailure {
    // Must stay the first member: jump_back casts libjpeg's pointer to the manager into a pointer
    // to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jump_back(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

struct JpegJob {
    jpeg_compress_struct info;
    JpegFailure failure;
    unsigned char* out;
    unsigned long size;
};

// Plain C: every object it touches after setjmp lives in `job`, on the heap.
bool encode(JpegJob* job, const unsigned char* samples, int stride, int width, int height,
            int components, int quality) {
    job->info.err = jpeg_std_error(&job->failure.manager);
    job->failure.manager.error_exit = jump_back;
    // Set before the first libjpeg call that can fail, since error_exit needs a live frame to jump
    // to.
    if (setjmp(job->failure.jump)) {
        jpeg_destroy_compress(&job->info);
        return false;
    }
    jpeg_create_compress(&job->info);
    jpeg_mem_dest(&job->info, &job->out, &job->size);
    job->info.image_width = JDIMENSION(width);
    job->info.image_height = JDIMENSION(height);
    job->info.input_components = components;
    job->info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, so that is set first; it also resets the quality, so jpeg_set_quality
    // follows. TRUE there caps the quantisation values at 255, as baseline requires.
    jpeg_set_defaults(&job->info);
    jpeg_set_quality(&job->info, quality, TRUE);
    jpeg_start_compress(&job->info, TRUE);
    while (job->info.next_scanline < job->info.image_height) {
        // Widened before multiplying: with a stride of 150000, row 30000 starts at byte
        // 4500000000, beyond 32 bits.
        JSAMPROW row = const_cast<JSAMPROW>(samples + std::size_t(job->info.next_scanline) *
                                                          std::size_t(stride));
        jpeg_write_scanlines(&job->info, &row, 1);
    }
    jpeg_finish_compress(&job->info);
    jpeg_destroy_compress(&job->info);
    return true;
}

} // namespace

JpegBytes jpeg_from_samples(const unsigned char* samples, int stride, int width, int height,
                            int components, int quality) noexcept {
    // Zeroed, because a null `out` makes jpeg_mem_dest allocate the buffer itself.
    auto job = static_cast<JpegJob*>(std::calloc(1, sizeof(JpegJob)));
    if (!job)
        return {};
    JpegBytes jpeg;
    if (encode(job, samples, stride, width, height, components, quality))
        jpeg = {job->out, job->size};
    else
        std::free(job->out);
    std::free(job);
    return jpeg;
}

std::vector<unsigned char> encode_jpeg(const unsigned char* samples, int stride, int width,
                                       int height, int components, int quality) {
    const JpegBytes jpeg = jpeg_from_samples(samples, stride, width, height, components, quality);
    if (!jpeg.data)
        throw PdfError(Problem::ImageUnreadable, {}, "JPEG encoding failed");
    std::vector<unsigned char> bytes;
    // The vector's allocation can throw, and the malloc'd buffer has no owner to free it.
    try {
        bytes.assign(jpeg.data, jpeg.data + jpeg.size);
    } catch (...) {
        std::free(jpeg.data);
        throw;
    }
    std::free(jpeg.data);
    return bytes;
}

} // namespace lumarek
