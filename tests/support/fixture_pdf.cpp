/*
 * Writes small PDF files for tests from a plain description of pages, links, outline and form
 * field. The builder first reserves object numbers, then fills in the bodies, which may refer to
 * each other in any direction, and at last serializes them with cross-reference table and trailer.
 * Page content comes from the caller, helped by functions that use the resource names /F1 and
 * /Im1, which the builder defines for the page. No clock or random source is involved, so equal
 * descriptions give equal bytes with the same zlib.
 */
#include "tests/support/fixture_pdf.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>

namespace lumarek::fixture {

namespace {

// Objects are numbered from 1 in the order they are reserved; bodies may be filled later,
// so pages can refer to each other before they are written.
class ObjectTable {
  public:
    // The count after the insertion is the new number, so the first object is 1. The body stays
    // empty until set() fills it.
    int reserve() {
        bodies_.emplace_back();
        return static_cast<int>(bodies_.size());
    }
    int add(std::string body) {
        const int num = reserve();
        set(num, std::move(body));
        return num;
    }
    // Takes a number that reserve() gave out; object 1 lives at index 0. A second call replaces
    // the body.
    void set(int num, std::string body) {
        bodies_[static_cast<std::size_t>(num - 1)] = std::move(body);
    }
    std::string serialize(int root) const;

  private:
    std::vector<std::string> bodies_;
};

std::string ref(int num) {
    return std::to_string(num) + " 0 R";
}

std::string hex(std::uint64_t value) {
    // Sixteen digits and the terminating zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

// The caller passes the running hash in, so several pieces can be chained. Reading the bytes as
// unsigned matters: a sign-extended byte above 127 would flip the upper bits of the hash.
std::uint64_t fnv1a(std::string_view data, std::uint64_t hash) {
    for (const unsigned char c : data) {
        hash = (hash ^ c) * 0x100000001b3ULL;
    }
    return hash;
}

// Expects each reserved body to be filled by now; root is the number of the catalog.
std::string ObjectTable::serialize(int root) const {
    // The second line holds bytes above 127 so that tools treat the file as binary.
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    std::uint64_t id = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        // Taken before the object is appended, as the table needs the position of its first byte.
        // The header is 9 + 6 bytes long, so object 1 starts at 15.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
        id = fnv1a(bodies_[i], id);
    }
    const std::size_t xref = out.size();
    // One more than the number of objects, because the table begins with entry 0, the head of the
    // free list.
    out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // A table entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, "n", a
        // space and the newline. The last byte of the buffer is for the terminating zero.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    // The identifier is derived from the object bodies, so it changes with the content. Hashing a
    // fixed word onto the first half gives the second, and together they make 32 digits, or 16
    // bytes.
    const std::string file_id = "<" + hex(id) + hex(fnv1a("id", id)) + ">";
    out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + ref(root) +
           " /ID [" + file_id + " " + file_id + "] >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return out;
}

std::string deflate(std::string_view data, int level) {
    // The upper bound for the compressed size; compress2() replaces it with the real size, and the
    // resize below cuts off the unused rest.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  level) != Z_OK) {
        throw std::runtime_error("zlib compression failed");
    }
    out.resize(size);
    return out;
}

std::string stream_object(const std::string& entries, std::string_view data, bool compress,
                          int level = Z_DEFAULT_COMPRESSION) {
    // Encoded first because /Length must give the stored bytes, not the original ones. The newline
    // before "endstream" is not counted. The level has no effect when compression is off.
    const std::string encoded = compress ? deflate(data, level) : std::string(data);
    return "<< " + entries + (entries.empty() ? "" : " ") + "/Length " +
           std::to_string(encoded.size()) + (compress ? " /Filter /FlateDecode" : "") +
           " >>\nstream\n" + encoded + "\nendstream";
}

// Paper with faint noise and dark bars in rows like lines of type: it compresses about as
// well as a scanned page, and no two seeds give the same pixels.
std::string image_pixels(int width, int height, unsigned seed) {
    std::string pixels(static_cast<std::size_t>(width) * height * 3, '\0');
    // This generator would stay at zero forever if it started there; the 1 added keeps seed 0 from
    // doing so.
    std::uint32_t state = seed * 2654435761U + 1;
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        const int line = y / 24;
        // Each line is 24 pixels high with ink in its upper half, and a twelfth of the height
        // stays free at top and bottom. With a height of 240 the first inked rows are 24 to 35.
        const bool type_row = y % 24 < 12 && y > height / 12 && y < height - height / 12;
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Depends on the line and the 36-pixel cell but not on the single pixel, so a bar is
            // inked or left out as a whole. It is 30 pixels wide with a gap of 6, and 12 of the 16
            // values of the top four bits give ink.
            const std::uint32_t word = (seed * 31U + line * 131U + (x / 36) * 17U) * 2654435761U;
            const bool ink = type_row && x > width / 10 && x < width - width / 10 && x % 36 < 30 &&
                             (word >> 28) % 4 != 0;
            const int noise = static_cast<int>(state & 7);
            // Ink runs from 40 to 68 and paper from 216 to 242, darker towards the bottom. Even
            // with 6 taken off for blue, the values fit a byte.
            const int value = ink ? 40 + 4 * noise : 235 - 20 * y / height + noise;
            pixels[i++] = static_cast<char>(value);
            pixels[i++] = static_cast<char>(value);
            pixels[i++] = static_cast<char>(value - 6);
        }
    }
    return pixels;
}

// Throws on a stray continuation byte, a lead byte from F8 up, a sequence cut short by the end, or
// a wrong byte inside one.
std::vector<char32_t> decode_utf8(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80    ? 0
                          : lead >= 0xF8 ? -1
                          : lead >= 0xF0 ? 3
                          : lead >= 0xE0 ? 2
                          : lead >= 0xC0 ? 1
                                         : -1;
        // The sum is the index of the sequence's last byte, which must still lie inside the text.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            throw std::invalid_argument("malformed UTF-8");
        }
        // The mask keeps the payload bits of the lead byte: 1F, 0F or 07 for one, two or three
        // further bytes. For "ä", C3 A4, that leaves 3, and the loop makes it 3 * 64 + 24 hex =
        // E4.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                throw std::invalid_argument("malformed UTF-8");
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The code points that cp1252 places at 0x80..0x9F (zero: unassigned).
constexpr std::array<char32_t, 32> kWinAnsiHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and A0 to FF have the same number in both sets. Others are searched in the table, where
// the index gives the byte: 201E stands at index 4 and becomes 84. A character found in neither
// throws.
unsigned char to_winansi(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<unsigned char>(cp);
    }
    for (std::size_t i = 0; i < kWinAnsiHigh.size(); ++i) {
        if (kWinAnsiHigh[i] == cp && cp != 0) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    throw std::invalid_argument("character outside WinAnsi");
}

// Text strings outside content streams (titles, field values) as UTF-16BE with byte order mark.
std::string text_string(std::string_view utf8) {
    std::string out = "<FEFF";
    char buf[8];
    const auto unit = [&](unsigned value) {
        std::snprintf(buf, sizeof buf, "%04X", value);
        out += buf;
    };
    for (const char32_t cp : decode_utf8(utf8)) {
        if (cp > 0xFFFF) {
            // Beyond FFFF a character takes two units. For 1F600 the rest after subtracting 10000
            // is F600, whose upper bits give D83D and whose lower ten bits give DE00.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out + ">";
}

// Copies bytes as they are, without the conversion that winansi_literal() makes, so the text
// should be plain ASCII.
std::string ascii_literal(std::string_view text) {
    std::string out = "(";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

std::string number(double value) {
    std::ostringstream out;
    // PDF wants a point as decimal sign whatever the program's locale. The stream keeps six
    // significant digits, so 24.09448818897638 is written as 24.0945.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Lower left corner of a MediaBox, so that annotation rectangles land on the page.
std::pair<double, double> box_origin(const std::string& box) {
    std::istringstream in(box);
    double x = 0;
    double y = 0;
    in >> x >> y;
    return {x, y};
}

// A field of 200 by 20 points, set 72 in from the left and y above the lower edge. With the origin
// at 10, 20 and y = 72 it is [82 92 282 112].
std::string rect(const std::pair<double, double>& origin, double y) {
    return "[" + number(origin.first + 72) + " " + number(origin.second + y) + " " +
           number(origin.first + 272) + " " + number(origin.second + y + 20) + "]";
}

// Holds the state of one document under construction. build() runs once per object, since a second
// call would add to the numbers and bodies of the first.
class Builder {
  public:
    explicit Builder(const Document& doc) : doc_(doc) {}
    std::string build();

  private:
    int font(const std::string& base_font);
    std::string resources(std::size_t index);
    std::vector<std::string> annotations(std::size_t index);
    void add_page_tree();
    std::string add_outline();
    std::string add_form();

    // Only a reference, so the document must outlive the builder.
    const Document& doc_;
    ObjectTable objects_;
    std::map<std::string, int> fonts_;
    std::vector<int> page_nums_;
    int pages_root_ = 0;
    // Zero means not written yet, which is unambiguous because object numbers start at 1.
    int shared_image_ = 0;
    int form_widget_ = 0;
};

int Builder::font(const std::string& base_font) {
    // Each base font is written once and its number reused, however many pages or names refer to
    // it.
    if (const auto it = fonts_.find(base_font); it != fonts_.end()) {
        return it->second;
    }
    // These two fonts carry their own built-in encoding, so the Latin one must not be laid over
    // them.
    const bool symbolic = base_font == "Symbol" || base_font == "ZapfDingbats";
    const int num = objects_.add("<< /Type /Font /Subtype /Type1 /BaseFont /" + base_font +
                                 (symbolic ? "" : " /Encoding /WinAnsiEncoding") + " >>");
    fonts_.emplace(base_font, num);
    return num;
}

std::string Builder::resources(std::size_t index) {
    const Page& page = doc_.pages[index];
    // /F1 is present on each page because text_content() selects it by that name.
    std::string fonts = "/F1 " + ref(font("Helvetica"));
    for (const auto& [name, base_font] : page.extra_fonts) {
        fonts += " /" + name + " " + ref(font(base_font));
    }
    std::string out = "<< /Font << " + fonts + " >>";
    if (page.image_width > 0 && page.image_height > 0) {
        // With sharing on, the first page that has an image settles its size and seed, and later
        // image pages refer to that same object. Otherwise each page gets its own.
        int image = doc_.share_image ? shared_image_ : 0;
        if (image == 0) {
            image = objects_.add(stream_object(
                "/Type /XObject /Subtype /Image /Width " + std::to_string(page.image_width) +
                    " /Height " + std::to_string(page.image_height) +
                    " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                image_pixels(page.image_width, page.image_height, page.image_seed), doc_.compress,
                Z_BEST_SPEED));
            if (doc_.share_image) {
                shared_image_ = image;
            }
        }
        out += " /XObject << /Im1 " + ref(image) + " >>";
    }
    return out + " >>";
}

// Needs the page numbers to be reserved already, as links may point to later pages. The three
// kinds sit at heights 72, 100 and 130 and are 20 high, so they do not overlap.
std::vector<std::string> Builder::annotations(std::size_t index) {
    const Page& page = doc_.pages[index];
    const auto origin = box_origin(page.media_box);
    std::vector<std::string> refs;
    const std::string link = "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect ";
    if (!page.link_uri.empty()) {
        refs.push_back(ref(objects_.add(link + rect(origin, 72) + " /A << /S /URI /URI " +
                                        ascii_literal(page.link_uri) + " >> >>")));
    }
    // A negative number means no link.
    if (page.link_to_page >= 0) {
        if (static_cast<std::size_t>(page.link_to_page) >= doc_.pages.size()) {
            throw std::invalid_argument("link to a page that does not exist");
        }
        refs.push_back(
            ref(objects_.add(link + rect(origin, 100) + " /Dest [" +
                             ref(page_nums_[static_cast<std::size_t>(page.link_to_page)]) +
                             " /XYZ null null null] >>")));
    }
    if (index == 0 && doc_.form_field) {
        // Kept for add_form(), which has to list this same object as a field: it is field and
        // widget in one.
        form_widget_ = objects_.reserve();
        const FormField& field = *doc_.form_field;
        // A stale appearance is an empty marked section: the field has its value in /V, but
        // nothing is drawn for it. The box of 200 by 20 matches the size that rect() gives.
        const int appearance = objects_.add(stream_object(
            "/Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /Helv " +
                ref(font("Helvetica")) + " >> >>",
            doc_.stale_form_appearance ? std::string("/Tx BMC\nEMC\n")
                                       : "/Tx BMC\nq BT /Helv 12 Tf 0 g 2 5 Td " +
                                             winansi_literal(field.value) + " Tj ET Q\nEMC\n",
            doc_.compress));
        objects_.set(form_widget_, "<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /T " +
                                       text_string(field.name) + " /V " + text_string(field.value) +
                                       " /Rect " + rect(origin, 130) + " /P " + ref(page_nums_[0]) +
                                       " /DA (/Helv 12 Tf 0 g) /AP << /N " + ref(appearance) +
                                       " >> >>");
        refs.push_back(ref(form_widget_));
    }
    return refs;
}

// Pages that inherit something sit under an intermediate node holding the inherited
// entries; a run of pages with equal inherited entries shares one node.
void Builder::add_page_tree() {
    struct Node {
        std::string inherited; // empty: the page hangs directly under the root
        std::vector<int> pages;
    };
    std::vector<Node> nodes;
    std::vector<std::string> own;
    for (std::size_t i = 0; i < doc_.pages.size(); ++i) {
        const Page& page = doc_.pages[i];
        std::string on_page;
        std::string on_parent;
        // Empty for an unrotated page, so rotate_on_parent alone does not put such a page under an
        // intermediate node.
        const std::string rotate =
            page.rotate != 0 ? " /Rotate " + std::to_string(page.rotate) : "";
        (page.rotate_on_parent ? on_parent : on_page) += rotate;
        (page.resources_on_parent ? on_parent : on_page) += " /Resources " + resources(i);
        // Compares with the last node only, which keeps the pages in order: A, A, none, A gives
        // three nodes. Resources are compared with their object numbers, so pages with images of
        // their own never share a node through them.
        if (nodes.empty() || on_parent.empty() || nodes.back().inherited != on_parent) {
            nodes.push_back({on_parent, {}});
        }
        nodes.back().pages.push_back(page_nums_[i]);
        own.push_back(on_page);
    }

    std::string root_kids;
    std::vector<int> parent_of(doc_.pages.size(), pages_root_);
    // Counts pages across all nodes. Both branches below must advance it, or the later pages would
    // get the wrong parent.
    std::size_t page_index = 0;
    for (const Node& node : nodes) {
        if (node.inherited.empty()) {
            for (const int num : node.pages) {
                root_kids += " " + ref(num);
                ++page_index;
            }
            continue;
        }
        const int parent = objects_.reserve();
        std::string kids;
        for (const int num : node.pages) {
            kids += " " + ref(num);
            parent_of[page_index++] = parent;
        }
        objects_.set(parent, "<< /Type /Pages /Parent " + ref(pages_root_) + " /Kids [" + kids +
                                 " ] /Count " + std::to_string(node.pages.size()) + node.inherited +
                                 " >>");
        root_kids += " " + ref(parent);
    }
    // /Count is the number of pages below the root, not of its direct children.
    objects_.set(pages_root_, "<< /Type /Pages /Kids [" + root_kids + " ] /Count " +
                                  std::to_string(doc_.pages.size()) + " >>");

    // A second pass, because a page body names its parent and that is known only now.
    for (std::size_t i = 0; i < doc_.pages.size(); ++i) {
        const Page& page = doc_.pages[i];
        const int content = objects_.add(stream_object("", page.content, doc_.compress));
        std::string body =
            "<< /Type /Page /Parent " + ref(parent_of[i]) + " /MediaBox [" + page.media_box + "]";
        if (!page.crop_box.empty()) {
            body += " /CropBox [" + page.crop_box + "]";
        }
        body += own[i] + " /Contents " + ref(content);
        const std::vector<std::string> annots = annotations(i);
        if (!annots.empty()) {
            body += " /Annots [";
            for (const std::string& annot : annots) {
                body += " " + annot;
            }
            body += " ]";
        }
        objects_.set(page_nums_[i], body + " >>");
    }
}

std::string Builder::add_outline() {
    // Page entries come first and link entries after them, all on one level. With none, the
    // catalog gets no outline at all.
    const std::size_t count = doc_.outline.size() + doc_.outline_links.size();
    if (count == 0) {
        return "";
    }
    const int root = objects_.reserve();
    std::vector<int> items;
    // All items are numbered before any is written, since each one names the next.
    for (std::size_t i = 0; i < count; ++i) {
        items.push_back(objects_.reserve());
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string target;
        std::string title;
        if (i < doc_.outline.size()) {
            const OutlineEntry& entry = doc_.outline[i];
            if (entry.page < 0 || static_cast<std::size_t>(entry.page) >= doc_.pages.size()) {
                throw std::invalid_argument("outline entry for a page that does not exist");
            }
            title = entry.title;
            target = " /Dest [" + ref(page_nums_[static_cast<std::size_t>(entry.page)]) + " /Fit]";
        } else {
            // With 2 page entries, item 3 is link entry 1.
            const auto& [link_title, uri] = doc_.outline_links[i - doc_.outline.size()];
            title = link_title;
            target = " /A << /S /URI /URI " + winansi_literal(uri) + " >>";
        }
        std::string body = "<< /Title " + text_string(title) + " /Parent " + ref(root);
        if (i > 0) {
            body += " /Prev " + ref(items[i - 1]);
        }
        if (i + 1 < items.size()) {
            body += " /Next " + ref(items[i + 1]);
        }
        objects_.set(items[i], body + target + " >>");
    }
    objects_.set(root, "<< /Type /Outlines /First " + ref(items.front()) + " /Last " +
                           ref(items.back()) + " /Count " + std::to_string(items.size()) + " >>");
    // The leading space lets build() append this straight to the catalog; add_form() does the
    // same.
    return " /Outlines " + ref(root) + " /PageMode /UseOutlines";
}

// Must run after add_page_tree(), which creates the widget along with the first page.
std::string Builder::add_form() {
    if (!doc_.form_field) {
        return "";
    }
    // /NeedAppearances asks the viewer to draw the field itself, which goes with the empty
    // appearance. Size 0 in the default means automatic, while the widget sets 12 for itself.
    return " /AcroForm << /Fields [" + ref(form_widget_) + "]" +
           (doc_.stale_form_appearance ? " /NeedAppearances true" : "") +
           " /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv " + ref(font("Helvetica")) + " >> >> >>";
}

std::string Builder::build() {
    // The widget is made with the first page; without one, the form would refer to object 0.
    if (doc_.form_field && doc_.pages.empty()) {
        throw std::invalid_argument("a form field needs a page");
    }
    // Reserved first, so the catalog is object 1, and filled last, when the outline and form
    // entries are known.
    const int catalog = objects_.reserve();
    if (doc_.unreferenced_object) {
        // The number is dropped on purpose: the object is in the file, but nothing refers to it.
        objects_.add("<< /Note (left behind by an editor) >>");
    }
    pages_root_ = objects_.reserve();
    // Registered early to give it a fixed place. Without the unreferenced object the page root is
    // 2, Helvetica 3 and the first page 4.
    font("Helvetica");
    // Reserved before any page is written, so that links can point forward.
    for (std::size_t i = 0; i < doc_.pages.size(); ++i) {
        page_nums_.push_back(objects_.reserve());
    }
    add_page_tree();
    const std::string outline = add_outline();
    const std::string form = add_form();
    objects_.set(catalog, "<< /Type /Catalog /Pages " + ref(pages_root_) + outline + form + " >>");
    return objects_.serialize(catalog);
}

} // namespace

std::string pdf_bytes(const Document& doc) {
    return Builder(doc).build();
}

void write_pdf(const std::string& path, const Document& doc) {
    // Built before the file is opened, so a description that is refused leaves an existing file
    // untouched.
    const std::string bytes = pdf_bytes(doc);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches an error in the last bytes.
    // The binary mode above keeps the offsets in the table right.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string winansi_literal(std::string_view utf8) {
    std::string out = "(";
    for (const char32_t cp : decode_utf8(utf8)) {
        const unsigned char c = to_winansi(cp);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        // Control characters are written in octal, a newline as \012. Three digits are used
        // throughout so that a digit following in the text is not read as part of the number.
        if (c < 0x20) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + ")";
}

// x and y give the baseline of the first line, and each further one lies lower by the leading:
// from 700 with 14, the second is at 686. A line with a character outside WinAnsi throws.
std::string text_content(const std::vector<std::string>& lines, double x, double y,
                         double font_size, double leading) {
    std::string out = "BT\n/F1 " + number(font_size) + " Tf\n" + number(leading) + " TL\n" +
                      number(x) + " " + number(y) + " Td\n";
    for (const std::string& line : lines) {
        out += winansi_literal(line) + " Tj T*\n";
    }
    return out + "ET\n";
}

// Scales the image's unit square to the given size and moves it to x, y; q and Q keep that from
// affecting later content. The page needs an image size above zero, or /Im1 is undefined.
std::string image_content(double x, double y, double width, double height) {
    return "q " + number(width) + " 0 0 " + number(height) + " " + number(x) + " " + number(y) +
           " cm /Im1 Do Q\n";
}

} // namespace lumarek::fixture
