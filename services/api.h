#pragma once

#include <QString>

namespace lumarek {

// The product's identifier at the vendor's API; the first member of every request.
inline constexpr int PRODUCT_ID = 1;

// The vendor server's HTTPS base address, fixed at build time, without a trailing slash.
QString api_base_url();
// Endpoints of the update check and of the error reports.
QString update_check_url();
QString error_report_url();

// Points the endpoints at another server for the rest of the process (tests talk to a
// stand-in); an empty text restores the built-in address. Reports carry data, so nothing
// outside the program (environment, files) can move them elsewhere.
void redirect_api_base_url(const QString& url);

// True when the address begins with "https://", in any letter case.
bool passes_https_test(const QString& url);

} // namespace lumarek
