/*
 * Compresses short data with one zlib compressor per thread, which is reset before each use, so a
 * call that failed leaves nothing behind for the next.
 */
#include "engine/pdf/short_deflate.h"

#include "engine/base/pdf_error.h"

#include <zlib.h>

namespace lumarek {

namespace {

// A small hash table is quick to reset and loses nothing on data this short.
constexpr int hash_memory_level = 1;

class Deflater {
  public:
    Deflater() {
        ready = deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS, hash_memory_level,
                             Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ready)
            deflateEnd(&stream);
    }
    // zlib's internal state is tied to this one z_stream, so a copy could not use it and would end
    // it twice.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::string deflate_all(std::string_view data) {
        if (!ready || deflateReset(&stream) != Z_OK)
            throw PdfError(Problem::WriteLabel);
        // Room for the worst case lets a single Z_FINISH call complete the stream; the string is
        // cut to the real length afterwards.
        std::string out(deflateBound(&stream, uLong(data.size())), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            throw PdfError(Problem::WriteLabel);
        out.resize(stream.total_out);
        return out;
    }

  private:
    // Zeroed so that zlib finds null allocator pointers and uses its own.
    z_stream stream{};
    bool ready = false;
};

} // namespace

std::string deflate_short(std::string_view data) {
    thread_local Deflater deflater;
    return deflater.deflate_all(data);
}

} // namespace lumarek
