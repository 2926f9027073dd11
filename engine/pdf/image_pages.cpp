#include "engine/pdf/image_pages.h"

#include "engine/pdf/heic_photo.h"
#include "engine/pdf/jpeg_encoding.h"
#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_handles.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace lumarek {

using mupdf::guarded;

namespace fs = std::filesystem;

namespace {

constexpr float a4_width = 595.2756f;
constexpr float a4_height = 841.8898f;
// 20 mm on every side: the label band at its widest default setting stays clear of the
// picture wherever the label goes.
constexpr float margin = 56.6929f;
// A scan's page counts as A4 within this share of either side.
constexpr float a4_tolerance = 0.03f;
constexpr int scan_dpi = 300;
// Finer than any printer a court prints on needs, and finer than a screen shows a page at
// 100 %.
constexpr float filing_dpi = 200;
// Measured on a 12 MP photo of a printed page: at 100 % zoom renderings at 60 to 90 were
// alike (text and grain), at 300 % 80 kept the letters' edges clean where lower settings
// began to smooth the paper; a page took 350 KB against 430 KB at 85 and 580 KB at 90.
constexpr int filing_jpeg_quality = 80;

std::vector<unsigned char> read_file(const std::string& path) {
    const fs::path file(std::u8string(path.begin(), path.end()));
    std::error_code error;
    if (fs::status(file, error).type() == fs::file_type::not_found)
        throw PdfError(Problem::FileGone);
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        throw PdfError(ErrorKind::NotReadable, Problem::ReadFile,
                       ErrorFacts::because(std::generic_category().message(errno ? errno : EIO)));
    return bytes;
}

bool near(float size, float wanted) {
    return std::fabs(size - wanted) <= wanted * a4_tolerance;
}

bool a4_sized(float width, float height) {
    return (near(width, a4_width) && near(height, a4_height)) ||
           (near(width, a4_height) && near(height, a4_width));
}

// The functions below raise MuPDF's errors: they run inside mupdf::guarded.

// MuPDF's orientations 2, 4, 6 and 8 turn the picture by a quarter.
bool turned_across(fz_context* ctx, fz_image* image) {
    const int orientation = fz_image_orientation(ctx, image);
    return orientation == 2 || orientation == 4 || orientation == 6 || orientation == 8;
}

struct Placement {
    fz_rect page;
    fz_rect shown; // where the picture goes on it, as displayed
};

Placement placement(fz_context* ctx, fz_image* image) {
    const bool across = turned_across(ctx, image);
    const float width = float(across ? image->h : image->w);
    const float height = float(across ? image->w : image->h);
    const int xres = across ? image->yres : image->xres;
    const int yres = across ? image->xres : image->yres;

    const float natural_width = xres > 0 ? width * 72 / float(xres) : 0;
    const float natural_height = yres > 0 ? height * 72 / float(yres) : 0;
    if (xres >= scan_dpi && yres >= scan_dpi && a4_sized(natural_width, natural_height)) {
        const fz_rect page = fz_make_rect(0, 0, natural_width, natural_height);
        return {page, page};
    }
    const bool landscape = width > height;
    const fz_rect page = landscape ? fz_make_rect(0, 0, a4_height, a4_width)
                                   : fz_make_rect(0, 0, a4_width, a4_height);
    const float room_width = page.x1 - 2 * margin;
    const float room_height = page.y1 - 2 * margin;
    const float scale = fz_min(room_width / width, room_height / height);
    const float left = (page.x1 - width * scale) / 2;
    const float top = (page.y1 - height * scale) / 2;
    return {page, fz_make_rect(left, top, left + width * scale, top + height * scale)};
}

// The JPEG's own bytes; 0 for a picture stored any other way.
size_t jpeg_bytes(fz_context* ctx, fz_image* image) {
    fz_compressed_buffer* stored = fz_compressed_image_buffer(ctx, image);
    if (!stored || stored->params.type != FZ_IMAGE_JPEG || !stored->buffer)
        return 0;
    return stored->buffer->len;
}

// `image` drawn at `width` × `height` pixels onto white (which is what a transparent part
// shows on the page) and stored as JPEG, keeping its turn. MuPDF decodes a JPEG at a
// fraction of its size where that is enough and scales the rest smoothly.
fz_image* redrawn_as_jpeg(fz_context* ctx, fz_image* image, int width, int height) {
    const bool grey = image->colorspace && fz_colorspace_is_gray(ctx, image->colorspace);
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    JpegBytes jpeg;
    fz_buffer* data = nullptr;
    fz_image* reduced = nullptr;
    fz_var(pixmap);
    fz_var(device);
    fz_var(jpeg);
    fz_var(data);
    fz_try(ctx) {
        pixmap = fz_new_pixmap(ctx, grey ? fz_device_gray(ctx) : fz_device_rgb(ctx), width, height,
                               nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_fill_image(ctx, device, image, fz_scale(float(width), float(height)), 1,
                      fz_default_color_params);
        fz_close_device(ctx, device);
        jpeg = jpeg_from_samples(fz_pixmap_samples(ctx, pixmap), int(fz_pixmap_stride(ctx, pixmap)),
                                 width, height, grey ? 1 : 3, filing_jpeg_quality);
        if (!jpeg.data)
            fz_throw(ctx, FZ_ERROR_GENERIC, "JPEG encoding failed");
        data = fz_new_buffer_from_copied_data(ctx, jpeg.data, jpeg.size);
        reduced = fz_new_image_from_buffer(ctx, data);
        reduced->orientation = fz_image_orientation(ctx, image);
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, data);
        free(jpeg.data);
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return reduced;
}

// The picture as filed: at most filing_dpi where it is `shown`, never enlarged. A picture
// that fine already keeps its bytes, as does a black-and-white one (its fax compression
// beats any JPEG) and a JPEG that the smaller one would not make smaller.
fz_image* for_filing(fz_context* ctx, fz_image* image, fz_rect shown) {
    const bool across = turned_across(ctx, image);
    const float shown_across = across ? shown.y1 - shown.y0 : shown.x1 - shown.x0;
    const float scale = shown_across / 72 * filing_dpi / float(image->w);
    if (scale >= 1 || image->bpc == 1 || image->imagemask)
        return fz_keep_image(ctx, image);
    const int width = fz_maxi(1, int(std::lround(float(image->w) * scale)));
    const int height = fz_maxi(1, int(std::lround(float(image->h) * scale)));
    fz_image* reduced = redrawn_as_jpeg(ctx, image, width, height);
    const size_t kept = jpeg_bytes(ctx, image);
    if (kept > 0 && jpeg_bytes(ctx, reduced) >= kept) {
        fz_drop_image(ctx, reduced);
        return fz_keep_image(ctx, image);
    }
    return reduced;
}

// One page showing `image`, appended to `doc`; reduced for filing where `reduce` says so.
void add_image_page(fz_context* ctx, pdf_document* doc, fz_image* image, bool reduce) {
    const auto [page, shown] = placement(ctx, image);
    // Page space has y downwards and the picture's first row at the unit square's top;
    // PDF has both the other way up.
    fz_matrix placed =
        fz_concat(fz_make_matrix(1, 0, 0, -1, 0, 1), fz_image_orientation_matrix(ctx, image));
    placed = fz_concat(placed, fz_scale(shown.x1 - shown.x0, shown.y1 - shown.y0));
    placed = fz_concat(placed, fz_translate(shown.x0, shown.y0));
    placed = fz_concat(placed, fz_make_matrix(1, 0, 0, -1, 0, page.y1));

    pdf_obj* picture = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* page_object = nullptr;
    fz_buffer* content = nullptr;
    fz_var(picture);
    fz_var(resources);
    fz_var(page_object);
    fz_var(content);
    fz_image* filed = nullptr;
    fz_var(filed);
    fz_try(ctx) {
        filed = reduce ? for_filing(ctx, image, shown) : fz_keep_image(ctx, image);
        picture = pdf_add_image(ctx, doc, filed);
        resources = pdf_new_dict(ctx, doc, 1);
        pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        pdf_dict_puts(ctx, xobjects, "Picture", picture);
        content = fz_new_buffer(ctx, 64);
        fz_append_printf(ctx, content, "q %g %g %g %g %g %g cm /Picture Do Q\n", placed.a, placed.b,
                         placed.c, placed.d, placed.e, placed.f);
        page_object = pdf_add_page(ctx, doc, page, 0, resources, content);
        pdf_insert_page(ctx, doc, -1, page_object);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, page_object);
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, picture);
        fz_drop_image(ctx, filed);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

bool black_and_white(fz_context* ctx, fz_pixmap* pixmap) {
    if (fz_pixmap_components(ctx, pixmap) != 1 || fz_pixmap_alpha(ctx, pixmap))
        return false;
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const unsigned char v = samples[y * stride + x]; v != 0 && v != 255)
                return false;
    return true;
}

// A black-and-white picture as PDF's fax compression, as scanners and fax machines store
// it: a page of text takes a tenth of what deflate would.
fz_image* fax_image(fz_context* ctx, fz_pixmap* pixmap) {
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    const size_t row_bytes = size_t(width + 7) / 8;
    unsigned char* bits = nullptr;
    fz_buffer* coded = nullptr;
    fz_compressed_buffer* compressed = nullptr;
    fz_image* image = nullptr;
    fz_var(bits);
    fz_var(coded);
    fz_var(compressed);
    fz_try(ctx) {
        bits = static_cast<unsigned char*>(fz_calloc(ctx, row_bytes * size_t(height), 1));
        // The encoder takes set bits as black.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (samples[y * stride + x] == 0)
                    bits[size_t(y) * row_bytes + size_t(x / 8)] |= (unsigned char)(0x80 >> (x % 8));
        coded = fz_compress_ccitt_fax_g4(ctx, bits, width, height);
        compressed = fz_malloc_struct(ctx, fz_compressed_buffer);
        compressed->params.type = FZ_IMAGE_FAX;
        compressed->params.u.fax.columns = width;
        compressed->params.u.fax.rows = height;
        compressed->params.u.fax.k = -1;
        compressed->params.u.fax.end_of_block = 1;
        compressed->buffer = coded;
        coded = nullptr;
        fz_compressed_buffer* handed = compressed;
        compressed = nullptr;
        image = fz_new_image_from_compressed_buffer(ctx, width, height, 1, fz_device_gray(ctx),
                                                    pixmap->xres, pixmap->yres, 0, 0, nullptr,
                                                    nullptr, handed, nullptr);
    }
    fz_always(ctx) {
        fz_free(ctx, bits);
        fz_drop_buffer(ctx, coded);
        fz_drop_compressed_buffer(ctx, compressed);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return image;
}

void add_tiff_page(fz_context* ctx, pdf_document* doc, const unsigned char* bytes, size_t size,
                   int index, bool reduce) {
    fz_pixmap* pixmap = nullptr;
    fz_image* image = nullptr;
    fz_var(pixmap);
    fz_var(image);
    fz_try(ctx) {
        pixmap = fz_load_tiff_subimage(ctx, bytes, size, index);
        image = black_and_white(ctx, pixmap) ? fax_image(ctx, pixmap)
                                             : fz_new_image_from_pixmap(ctx, pixmap, nullptr);
        add_image_page(ctx, doc, image, reduce);
    }
    fz_always(ctx) {
        fz_drop_image(ctx, image);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

void add_picture_pages(fz_context* ctx, pdf_document* doc, const unsigned char* bytes, size_t size,
                       bool reduce) {
    unsigned char head[8] = {};
    memcpy(head, bytes, fz_mini(size, sizeof head));
    if (fz_recognize_image_format(ctx, head) == FZ_IMAGE_TIFF) {
        const int count = fz_load_tiff_subimage_count(ctx, bytes, size);
        if (count < 1)
            fz_throw(ctx, FZ_ERROR_GENERIC, "TIFF without pictures");
        for (int i = 0; i < count; ++i)
            add_tiff_page(ctx, doc, bytes, size, i, reduce);
        return;
    }
    fz_buffer* data = nullptr;
    fz_image* image = nullptr;
    fz_var(data);
    fz_var(image);
    fz_try(ctx) {
        data = fz_new_buffer_from_copied_data(ctx, bytes, size);
        image = fz_new_image_from_buffer(ctx, data);
        add_image_page(ctx, doc, image, reduce);
    }
    fz_always(ctx) {
        fz_drop_image(ctx, image);
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// The bytes of object `number` as stored where it is an image; 0 for any other object.
size_t stored_image_bytes(fz_context* ctx, pdf_document* doc, int number) {
    pdf_obj* object = nullptr;
    fz_buffer* stored = nullptr;
    size_t bytes = 0;
    fz_var(object);
    fz_var(stored);
    fz_var(bytes);
    fz_try(ctx) {
        object = pdf_load_object(ctx, doc, number);
        if (pdf_obj_num_is_stream(ctx, doc, number) &&
            pdf_name_eq(ctx, pdf_dict_get(ctx, object, PDF_NAME(Subtype)), PDF_NAME(Image))) {
            stored = pdf_load_raw_stream_number(ctx, doc, number);
            bytes = fz_buffer_storage(ctx, stored, nullptr);
        }
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, stored);
        pdf_drop_obj(ctx, object);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return bytes;
}

} // namespace

PdfDocument open_image(const std::string& path, PhotoSize size) {
    std::vector<unsigned char> bytes = read_file(path);
    if (is_heif(bytes))
        bytes = heic_as_jpeg(bytes);
    PdfDocument doc = new_pdf();
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    const unsigned char* data = bytes.data();
    const size_t count = bytes.size();
    const bool reduce = size == PhotoSize::ForFiling;
    guarded(ctx, Problem::ImageUnreadable, [&] {
        if (count == 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty file");
        add_picture_pages(ctx, d, data, count, reduce);
    });
    return doc;
}

std::uint64_t picture_bytes(const PdfDocument& doc) {
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    return guarded(ctx, Problem::ImageUnreadable, [&] {
        std::uint64_t bytes = 0;
        const int count = pdf_xref_len(ctx, d);
        for (int number = 1; number < count; ++number)
            bytes += stored_image_bytes(ctx, d, number);
        return bytes;
    });
}

} // namespace lumarek
