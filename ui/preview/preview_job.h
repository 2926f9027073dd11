#pragma once

#include "engine/cover/file_surveys.h"
#include "engine/rules/numbering_options.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <string>

namespace lumarek {

// One page of the set to render for the preview, with copies of all it needs, so that it
// can run on any thread while the pane moves on.
struct PreviewJob {
    std::string path; // UTF-8
    std::shared_ptr<const NumberingOptions> options;
    long long file_index = 0;
    int page_index = 0;
    long long pages_before = 0; // before the page's file
    QSize room;                 // what the page is fitted into; none when zoomed
    double zoom = 2;            // pixels per point
    // Where the run shrinks a file's content, the page is shown shrunk as well.
    std::shared_ptr<FileSurveys> surveys;
    // The password the user gave for the file, if it has one.
    std::string password = {};
};

// What a job hands back to the pane, carried whole from the job's thread to the pane.
struct PreviewResult {
    QImage full;     // the stamped page at full size; null when it cannot be shown
    QSize room;      // what `fitted` was made for; none when zoomed
    QImage fitted;   // `full` fitted into `room`
    QString error;   // German: why the page cannot be shown
    QString note;    // German: a label covers content (outlined in red), or the page is shrunk
    double zoom = 2; // of `full`, in pixels per point
};

// Stamps and renders the page; the images are in the format a pixmap holds, so that the
// GUI thread only takes them over. Never throws.
PreviewResult run_preview_job(const PreviewJob& job);

} // namespace lumarek
