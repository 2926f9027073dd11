#include "engine/recognition/text_recogniser.h"

#include "engine/base/pdf_error.h"
#include "engine/recognition/legal_text.h"

#include <allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <cstddef>

namespace lumarek {

namespace {

// Below this mean confidence (Tesseract's 0–100) a page's reading is called unsure.
constexpr float sure_confidence = 70;
// A page this dark with hardly any words is most likely handwriting or a photo.
constexpr double dark_share = 0.08;
constexpr int few_words = 5;
// Orientation is only trusted above this confidence of the orientation model.
constexpr float sure_orientation = 2.0f;

// Tesseract gives a smooth picture without any writing one "word" of blanks over the whole
// page; it is no text.
bool blank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

struct PixDrop {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};

// Leptonica's copy of the samples: its rows are padded to whole 32-bit words.
std::unique_ptr<Pix, PixDrop> to_pix(const GreyImage& image) {
    std::unique_ptr<Pix, PixDrop> pix(pixCreate(image.width, image.height, 8));
    if (!pix)
        throw PdfError(Problem::StartRecognition);
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = image.samples.data() + std::size_t(y) * std::size_t(image.width);
        l_uint32* line = data + std::size_t(y) * std::size_t(wpl);
        for (int x = 0; x < image.width; ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    return pix;
}

double share_of_dark_pixels(const GreyImage& image) {
    if (image.samples.empty())
        return 0;
    std::size_t dark = 0;
    for (unsigned char sample : image.samples)
        dark += sample < 128;
    return double(dark) / double(image.samples.size());
}

// Tesseract writes its notes ("Too few characters. Skipping this page", guesses at a
// resolution) in English to stderr, where the command line's user reads them between its
// own lines. They tell nothing the run's hints do not, so they go nowhere. The variable is
// one for the whole process.
#ifdef _WIN32
constexpr const char* nowhere = "NUL";
#else
constexpr const char* nowhere = "/dev/null";
#endif

bool cancelled(void* flag, int) {
    const auto* cancel = static_cast<const std::atomic_bool*>(flag);
    return cancel && cancel->load();
}

} // namespace

struct TextRecogniser::Engines {
    tesseract::TessBaseAPI words;
    tesseract::TessBaseAPI orientation;
};

TextRecogniser::TextRecogniser() : engines(std::make_unique<Engines>()) {
    // Before Init, which has notes of its own.
    engines->words.SetVariable("debug_file", nowhere);
    if (engines->words.Init(nullptr, "deu", tesseract::OEM_LSTM_ONLY) != 0 ||
        engines->orientation.Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) != 0)
        throw PdfError(Problem::StartRecognition);
    engines->words.SetPageSegMode(tesseract::PSM_AUTO);
    engines->orientation.SetPageSegMode(tesseract::PSM_OSD_ONLY);
}

TextRecogniser::~TextRecogniser() = default;

int TextRecogniser::upright_turns(const GreyImage& image, double dpi) {
    auto pix = to_pix(image);
    tesseract::TessBaseAPI& api = engines->orientation;
    api.SetImage(pix.get());
    api.SetSourceResolution(int(dpi));
    int degrees = 0;
    float confidence = 0;
    const char* script = nullptr;
    float script_confidence = 0;
    const bool found =
        api.DetectOrientationScript(&degrees, &confidence, &script, &script_confidence);
    api.Clear();
    if (!found || confidence < sure_orientation)
        return 0;
    // The model names the turn that brings the text upright, counter-clockwise.
    return ((360 - degrees) / 90) % 4;
}

RecognisedPage TextRecogniser::recognise(const GreyImage& image, const PageRender& render,
                                         const std::atomic_bool* cancel) {
    RecognisedPage page;
    page.render = render;
    auto pix = to_pix(image);
    tesseract::TessBaseAPI& api = engines->words;
    api.SetImage(pix.get());
    api.SetSourceResolution(int(render.dpi));
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &cancelled;
    monitor.cancel_this = const_cast<std::atomic_bool*>(cancel);
    if (api.Recognize(&monitor) != 0) {
        api.Clear();
        return page;
    }
    double confidence_sum = 0;
    int turned_words = 0;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it && !it->Empty(tesseract::RIL_WORD)) {
        int line_top = 0, line_bottom = 0;
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                int left = 0, right = 0;
                it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &line_top, &right, &line_bottom);
            }
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            if (!text || blank(text.get()))
                continue;
            RecognisedWord word;
            word.text = text.get();
            it->BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom);
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            word.baseline =
                it->Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2) ? (y1 + y2) / 2 : word.bottom;
            word.line_height = std::max(1, line_bottom - line_top);
            word.line_end = it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD);
            confidence_sum += it->Confidence(tesseract::RIL_WORD);
            // A word of several letters standing taller than wide runs down the page.
            turned_words +=
                word.text.size() >= 3 && word.bottom - word.top > word.right - word.left;
            page.words.push_back(std::move(word));
        } while (it->Next(tesseract::RIL_WORD));
    }
    api.Clear();
    correct_legal_text(page.words);
    const double mean_confidence =
        page.words.empty() ? 0 : confidence_sum / double(page.words.size());
    // Lines read across a page turned sideways come out right, but run the wrong way for
    // the text layer: such a page is read again once it is turned upright.
    page.unsure = (!page.words.empty() && mean_confidence < sure_confidence) ||
                  2 * turned_words > int(page.words.size()) ||
                  (int(page.words.size()) < few_words && share_of_dark_pixels(image) > dark_share);
    return page;
}

} // namespace lumarek
