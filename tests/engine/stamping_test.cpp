#include "engine/stamping.h"
#include "tests/engine/readback.h"
#include "tests/support/fixture_pdf.h"
QTEST_MAIN(QObject)
