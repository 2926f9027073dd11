#pragma once

#include "engine/pdf/mupdf_context.h"

namespace lumarek::mupdf {

// MuPDF's own file stream reads 4 KiB at a time and asks the system for every seek, so
// that reading a file of many small objects costs more in system calls than in parsing.
// This one reads large chunks and seeks within the chunk it holds without a call.

// Opens the file at `path` (UTF-8) for reading; raises MuPDF's errors: call it inside
// `guarded`.
fz_stream* open_file_stream(fz_context* ctx, const char* path);

} // namespace lumarek::mupdf
