#pragma once

#include "engine/pdf/source_findings.h"
#include "engine/run/hint.h"
#include "engine/run/recognise_step.h"

#include <QString>

namespace lumarek {

// The findings as they hold for the numbered copy: recognised pages have text now.
SourceFindings after_recognition(SourceFindings findings, const RecognitionOutcome& outcome);

// Notes on the pages recognition gave text, and on those where its reading is unsure.
Hints recognition_hints(const QString& name, const RecognitionOutcome& outcome);

} // namespace lumarek
