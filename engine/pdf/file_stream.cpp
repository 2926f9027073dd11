#include "engine/pdf/file_stream.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace lumarek::mupdf {

namespace {

// Large enough that most objects of a page lie in the chunk already read.
constexpr size_t chunk_size = 64 * 1024;

#ifdef _WIN32
FILE* open_for_reading(const char* path) {
    return static_cast<FILE*>(fz_fopen_utf8(path, "rb"));
}
int seek_to(FILE* file, int64_t offset, int whence) {
    return _fseeki64(file, offset, whence);
}
int64_t position_of(FILE* file) {
    return _ftelli64(file);
}
#else
FILE* open_for_reading(const char* path) {
    return fopen(path, "rb");
}
int seek_to(FILE* file, int64_t offset, int whence) {
    return fseeko(file, off_t(offset), whence);
}
int64_t position_of(FILE* file) {
    return int64_t(ftello(file));
}
#endif

// Plain C data: MuPDF calls these from inside its own error handling.
// The stream's `pos` is the file offset just past what the buffer holds, so the buffer
// holds the bytes from `held_at` to `pos`.
struct ChunkReader {
    FILE* file;
    int64_t file_at; // where the file's next read starts
    int64_t held_at;
    unsigned char buffer[chunk_size];
};

int next_chunk(fz_context* ctx, fz_stream* stm, size_t) {
    ChunkReader* reader = static_cast<ChunkReader*>(stm->state);
    if (reader->file_at != stm->pos && seek_to(reader->file, stm->pos, SEEK_SET) != 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", strerror(errno));
    // A file that grew since its end was met (a save appending to it) reads on.
    clearerr(reader->file);
    const size_t n = fread(reader->buffer, 1, chunk_size, reader->file);
    if (n < chunk_size && ferror(reader->file))
        fz_throw(ctx, FZ_ERROR_GENERIC, "read error: %s", strerror(errno));
    reader->held_at = stm->pos;
    reader->file_at = stm->pos + int64_t(n);
    stm->rp = reader->buffer;
    stm->wp = reader->buffer + n;
    stm->pos += int64_t(n);
    if (n == 0)
        return EOF;
    return *stm->rp++;
}

// fz_seek hands over SEEK_SET or SEEK_END only.
void seek_chunk(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
    ChunkReader* reader = static_cast<ChunkReader*>(stm->state);
    if (whence == SEEK_END) {
        if (seek_to(reader->file, 0, SEEK_END) != 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek: %s", strerror(errno));
        reader->file_at = position_of(reader->file);
        offset += reader->file_at;
    }
    if (offset < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek before the start of the file");
    if (stm->wp > reader->buffer && offset >= reader->held_at && offset <= stm->pos) {
        stm->rp = reader->buffer + (offset - reader->held_at);
        return;
    }
    stm->rp = stm->wp = reader->buffer;
    stm->pos = offset;
    reader->held_at = offset;
}

void drop_chunk_reader(fz_context* ctx, void* state) {
    ChunkReader* reader = static_cast<ChunkReader*>(state);
    fclose(reader->file);
    fz_free(ctx, reader);
}

} // namespace

fz_stream* open_file_stream(fz_context* ctx, const char* path) {
    FILE* file = open_for_reading(path);
    if (!file)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open %s: %s", path, strerror(errno));
    // The chunks are this stream's buffer: the file's own would copy every byte twice.
    setvbuf(file, NULL, _IONBF, 0);
    ChunkReader* reader = NULL;
    fz_try(ctx) {
        reader = static_cast<ChunkReader*>(fz_malloc(ctx, sizeof(ChunkReader)));
    }
    fz_catch(ctx) {
        fclose(file);
        fz_rethrow(ctx);
    }
    reader->file = file;
    reader->file_at = 0;
    reader->held_at = 0;
    fz_stream* stm = fz_new_stream(ctx, reader, next_chunk, drop_chunk_reader);
    stm->seek = seek_chunk;
    return stm;
}

} // namespace lumarek::mupdf
