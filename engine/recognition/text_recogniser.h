#pragma once

#include "engine/base/recognised_page.h"

#include <atomic>
#include <memory>

namespace lumarek {

// Reads the words of rendered pages with Tesseract's German model, and finds which way a
// page's text runs with its orientation model. An instance is used by one thread at a time;
// each worker has its own. Recognition runs here, on this machine only. Tesseract's OpenMP
// teams are kept to one thread by the process's environment (config/openmp_threads.h).
class TextRecogniser {
  public:
    // Fails with a PdfError of Problem::RecogniseText when the models are not installed.
    TextRecogniser();
    ~TextRecogniser();
    TextRecogniser(const TextRecogniser&) = delete;
    TextRecogniser& operator=(const TextRecogniser&) = delete;

    // The quarter turns clockwise that set the text of `image` upright; 0 when unsure.
    int upright_turns(const GreyImage& image, double dpi);

    // The words of `image`, rendered upright as `render` says. Gives up early, with what
    // it has, once `cancel` is set.
    RecognisedPage recognise(const GreyImage& image, const PageRender& render,
                             const std::atomic_bool* cancel = nullptr);

  private:
    struct Engines;
    std::unique_ptr<Engines> engines;
};

} // namespace lumarek
