/*
 * Builds the endpoint addresses on one base, the built-in one until a redirect sets another; a
 * mutex guards the redirect, so threads may read and change it at once.
 */
#include "services/api.h"

#include <mutex>

namespace lumarek {

namespace {
std::mutex redirect_mutex;
QString redirected_base;
} // namespace

QString api_base_url() {
    const std::lock_guard lock(redirect_mutex);
    return redirected_base.isEmpty() ? QStringLiteral(LUMAREK_API_BASE_URL) : redirected_base;
}

QString update_check_url() {
    return api_base_url() + QStringLiteral("/checkout/api/v1/updates/check/");
}

QString error_report_url() {
    return api_base_url() + QStringLiteral("/checkout/api/v1/errors/report/");
}

void redirect_api_base_url(const QString& url) {
    const std::lock_guard lock(redirect_mutex);
    redirected_base = url;
}

bool passes_https_test(const QString& url) {
    return url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

} // namespace lumarek
