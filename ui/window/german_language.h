#pragma once

class QApplication;

namespace lumarek {

// The interface is German only: Qt's own buttons ("OK", "Abbrechen", "Ja", "Nein") and
// every number field read German, whatever language the system runs in.
void use_german(QApplication& app);

} // namespace lumarek
