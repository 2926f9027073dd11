/*
 * Builds PDF files of German filler text and image pages from fixed seeds and returns name, page
 * count and image page count of each. write_sample_set() first settles the page counts, then gives
 * some files special features chosen by their number; write_volumes() cuts one long record into
 * files. Both pass a single Rng by reference through all helpers, so adding, removing or moving
 * one draw changes everything generated after it. Each document is written before the next is
 * built, which keeps only one in memory.
 */
#include "bench/sample_set.h"

#include "tests/support/fixture_pdf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace lumarek::bench {

namespace {

// The error text in page_counts() spells out both limits and has to change with them.
constexpr int kMinPages = 5;
constexpr int kMaxPages = 120;

// Fixed-seed generator with its own arithmetic, so the set is identical on every
// platform and standard library.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next() {
        // The unsigned product wraps modulo 2^64, which is intended. The low bits of such a
        // generator repeat after short periods, so the top 31 are returned.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Both ends are included, and high must not be below low: between(1, 28) is 1 plus a remainder
    // of 0 to 27.
    int between(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }

  private:
    std::uint64_t state_;
};

constexpr std::array kWords = {"der",           "die",          "das",           "und",
                               "mit",           "für",          "nach",          "gemäß",
                               "über",          "wird",         "wurde",         "hat",
                               "Antrag",        "Bescheid",     "Frist",         "Klägerin",
                               "Beklagte",      "Gericht",      "Verfahren",     "Anlage",
                               "Vertrag",       "Zahlung",      "Höhe",          "Schreiben",
                               "Prüfung",       "Gutachten",    "Angebot",       "Leistung",
                               "Ausschreibung", "Vergabe",      "Rechnung",      "Mängel",
                               "Erklärung",     "Zustellung",   "Vollmacht",     "Beschluss",
                               "vorliegende",   "streitige",    "fristgemäß",    "zuständige",
                               "schriftlich",   "ausdrücklich", "ordnungsgemäß", "bereits",
                               "insbesondere",  "ebenfalls",    "zunächst",      "daher",
                               "Grundstück",    "Übergabe",     "Schäden",       "Kostenschätzung",
                               "Bauabschnitt",  "Straße",       "Größe",         "Maßnahme",
                               "Verzögerung",   "Abnahme",      "Nachtrag",      "Sachverständige"};

std::string sentence(Rng& rng) {
    std::string text;
    const int words = rng.between(6, 16);
    for (int i = 0; i < words; ++i) {
        // The list's length is part of the draw, so adding a word alters all generated text.
        std::string word = kWords[rng.next() % kWords.size()];
        // Only ASCII letters are raised. A word such as "über" starts with a UTF-8 lead byte,
        // which must not be changed alone.
        if (i == 0 && word[0] >= 'a' && word[0] <= 'z') {
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        }
        text += (i == 0 ? "" : " ") + word;
    }
    return text + (rng.chance(15) ? ", vgl. Anlage " + std::to_string(rng.between(1, 40)) : "") +
           ".";
}

// Paragraphs of flowing text, wrapped at a width that fits an A4 page in 10 pt Helvetica.
std::vector<std::string> text_lines(Rng& rng, int count) {
    // Counted in bytes, so an umlaut takes two.
    constexpr std::size_t kWidth = 88;
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < count) {
        std::string line;
        const int sentences = rng.between(3, 7);
        for (int s = 0; s < sentences; ++s) {
            std::string rest = sentence(rng);
            while (!rest.empty()) {
                const std::size_t space = rest.find(' ');
                const std::string word = rest.substr(0, space);
                rest = space == std::string::npos ? "" : rest.substr(space + 1);
                // The line carries over from one sentence to the next and breaks only between
                // words. The check for an empty line keeps an overlong word from pushing a blank
                // line first.
                if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
                    lines.push_back(line);
                    line.clear();
                }
                line += (line.empty() ? "" : " ") + word;
            }
        }
        lines.push_back(line);
        lines.emplace_back(); // blank line between paragraphs
    }
    // Whole paragraphs are added until there are enough lines, so this only ever cuts, possibly in
    // mid-paragraph.
    lines.resize(static_cast<std::size_t>(count));
    return lines;
}

// Spreads the pages over the files: every file gets 5 to 120, in uneven shares.
std::vector<int> page_counts(Rng& rng, int files, int pages) {
    // For 40 files this admits 200 to 4800 pages. The upper limit also guarantees that the loop
    // handing out the rest can finish.
    if (files < 1 || pages < files * kMinPages || pages > files * kMaxPages) {
        throw std::invalid_argument("cannot spread the pages over the files (5 to 120 each)");
    }
    std::vector<int> weights;
    long long total_weight = 0;
    for (int i = 0; i < files; ++i) {
        const int w = rng.between(1, 30);
        // Squaring stretches the weights from 1–30 to 1–900, so a few files get far more than the
        // others.
        weights.push_back(w * w);
        total_weight += w * w;
    }
    std::vector<int> counts;
    int left = pages;
    for (int i = 0; i < files; ++i) {
        // Each file gets its minimum plus a share of the spare pages. With 2000 pages in 40 files
        // 1800 are spare: weight 100 of a total of 12000 adds 15, making 20 pages, while weight
        // 900 would add 135 and is capped at 120.
        const long long share = (pages - files * kMinPages) *
                                static_cast<long long>(weights[static_cast<std::size_t>(i)]) /
                                total_weight;
        counts.push_back(std::min(kMaxPages, kMinPages + static_cast<int>(share)));
        left -= counts.back();
    }
    // Rounding down and the cap leave pages over; they go out in lots of up to 8 to files picked
    // at random. A full file takes 0 and another is drawn.
    while (left > 0) {
        int& count = counts[rng.next() % counts.size()];
        const int add = std::min({left, kMaxPages - count, rng.between(1, 8)});
        count += add;
        left -= add;
    }
    return counts;
}

fixture::Page text_page(Rng& rng, const std::string& title, int page_no) {
    fixture::Page page;
    page.content = fixture::text_content({title}, 72, 780, 14) +
                   fixture::text_content(text_lines(rng, 50), 72, 750, 10, 13) +
                   fixture::text_content({"Seite " + std::to_string(page_no)}, 280, 40, 9);
    return page;
}

fixture::Page scan_page(unsigned seed) {
    fixture::Page page;
    page.image_width = 1200;
    page.image_height = 1600;
    page.image_seed = seed;
    // The size of an A4 page in points.
    page.content = fixture::image_content(0, 0, 595.28, 841.89);
    return page;
}

} // namespace

std::vector<SampleFile> write_sample_set(const std::string& dir, int files, int pages) {
    Rng rng(20240521);
    const std::vector<int> counts = page_counts(rng, files, pages);
    std::vector<SampleFile> written;
    unsigned image_seed = 1;
    for (int i = 0; i < files; ++i) {
        const int n = i + 1;
        // Files 13, 26, 39 and so on get the extension in capitals.
        SampleFile file{"Anlage " + std::to_string(n) + (n % 13 == 0 ? ".PDF" : ".pdf"),
                        counts[static_cast<std::size_t>(i)], 0};
        const bool scanned = rng.chance(12);
        const std::string title = "Anlage " + std::to_string(n) + " – Schreiben vom " +
                                  std::to_string(rng.between(1, 28)) + "." +
                                  std::to_string(rng.between(1, 12)) + ".2024";

        fixture::Document doc;
        for (int p = 0; p < file.pages; ++p) {
            // In a scanned file the short circuit skips the draw, so such a file uses up no random
            // numbers for its pages.
            const bool image = scanned || rng.chance(6);
            doc.pages.push_back(image ? scan_page(image_seed++) : text_page(rng, title, p + 1));
            file.image_pages += image ? 1 : 0;
            if (n % 7 == 3) {
                doc.pages.back().media_box = "0 0 612 792"; // US Letter
            }
            // The features overlap: file 38 meets this condition and the one for US Letter, as 38
            // % 7 is 3 and 38 % 11 is 5.
            if (n % 11 == 5) {
                doc.pages.back().rotate = 90;
                doc.pages.back().rotate_on_parent = true;
            }
            if (n % 9 == 4) {
                // Trims 12 points from each side of an A4 page.
                doc.pages.back().crop_box = "12 12 583.28 829.89";
            }
        }
        if (n % 5 == 2) {
            // Entries point to pages counted from 0: a file of 25 pages gets three, at 0, 10 and
            // 20.
            for (int p = 0; p < file.pages; p += 10) {
                doc.outline.push_back({"Abschnitt " + std::to_string(p / 10 + 1), p});
            }
        }
        if (n % 4 == 1) {
            doc.pages.front().link_uri = "https://example.org/akte/" + std::to_string(n);
            // Leads to the last page; front() is valid because page_counts() gives each file at
            // least 5.
            doc.pages.front().link_to_page = file.pages - 1;
        }
        if (n == 6) {
            doc.form_field = fixture::FormField{"Aktenzeichen", "12 O 345/24"};
        }
        fixture::write_pdf(dir + "/" + file.name, doc);
        written.push_back(file);
    }
    return written;
}

std::vector<SampleFile> write_volumes(const std::string& dir, int pages) {
    constexpr int kVolumePages = 400;
    Rng rng(20240612);
    std::vector<SampleFile> written;
    unsigned image_seed = 1;
    // 1000 pages become volumes of 400, 400 and 200; with pages at 0 or below nothing is written.
    for (int first = 0; first < pages; first += kVolumePages) {
        SampleFile file{"Band " + std::to_string(written.size() + 1) + ".pdf",
                        std::min(kVolumePages, pages - first), 0};
        fixture::Document doc;
        for (int p = 0; p < file.pages; ++p) {
            const bool image = rng.chance(2);
            // The sheet number runs on through the volumes while the page number at the foot
            // restarts: volume 2 opens with "Blatt 401" and "Seite 1".
            const std::string title = "Blatt " + std::to_string(first + p + 1) + " der Akte";
            doc.pages.push_back(image ? scan_page(image_seed++) : text_page(rng, title, p + 1));
            file.image_pages += image ? 1 : 0;
        }
        for (int p = 0; p < file.pages; p += 25) {
            // The label uses the running sheet number, the target the page within this volume: p =
            // 25 in volume 2 is "Schriftsatz 426".
            doc.outline.push_back({"Schriftsatz " + std::to_string(first + p + 1), p});
        }
        fixture::write_pdf(dir + "/" + file.name, doc);
        written.push_back(file);
    }
    return written;
}

} // namespace lumarek::bench
