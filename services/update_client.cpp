/*
 * Sends the product, the running version and the platform to the update server and turns its JSON
 * answer into an UpdateResult. The version is required in every answer; the download address and
 * checksum are read and checked only once an update is found. Failures leave as exceptions, so a
 * caller never receives a half-filled result.
 */
#include "services/update_client.h"

#include "config/constants.h"
#include "services/api.h"
#include "services/transport.h"
#include "services/version_key.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QSysInfo>

#include <stdexcept>

namespace lumarek {

namespace {

constexpr double check_timeout = 8;

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// A missing member is empty, a string is taken as it is, anything else in its JSON form.
QString member_text(const nlohmann::ordered_json& answer, const char* name) {
    const auto found = answer.find(name);
    if (found == answer.end())
        return {};
    const std::string text =
        found->is_string()
            ? found->get<std::string>()
            : found->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QString::fromStdString(text).trimmed();
}

// Accepts lower-case digits only, so the caller has to convert the checksum first.
bool is_sha256(const QString& checksum) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(checksum).hasMatch();
}

} // namespace

// Compares in lower case, so "Linux" and "linux" give the same name. An unsupported system throws
// here, before check() has sent anything.
QString update_platform_for(const QString& kernel_type) {
    const QString system = kernel_type.toLower();
    if (system == u"winnt" || system == u"windows")
        return QStringLiteral("windows");
    if (system == u"linux")
        return QStringLiteral("linux");
    throw std::runtime_error(
        QStringLiteral("Updates werden für dieses Betriebssystem nicht unterstützt: %1.")
            .arg(system.isEmpty() ? QStringLiteral("unbekannt") : system)
            .toStdString());
}

QString update_platform() {
    return update_platform_for(QSysInfo::kernelType());
}

UpdateResult UpdateClient::check(const std::atomic_bool* stop) const {
    nlohmann::ordered_json request;
    request["product_id"] = PRODUCT_ID;
    request["current_version"] = app_version().toStdString();
    request["platform"] = update_platform().toStdString();

    const nlohmann::ordered_json answer =
        _post_json(update_check_url(), request, check_timeout, stop);
    // Valid JSON may also be a list or a bare value, in which the member look-ups below would find
    // nothing.
    if (!answer.is_object())
        fail("Die Serverantwort ist kein JSON-Objekt.");

    UpdateResult result;
    result.latest_version = member_text(answer, "latest_version");
    result.message = member_text(answer, "message");
    if (result.latest_version.isEmpty())
        fail("Die Serverantwort enthält keine Versionsnummer.");

    // The server's flag can announce an update, never suppress one.
    const auto flag = answer.find("update_available");
    // Only a JSON true counts; a missing flag, the text "true" or the number 1 leaves the decision
    // to the version comparison.
    const bool flagged = flag != answer.end() && flag->is_boolean() && flag->get<bool>();
    // Versions compare number by number, not as text: 1.10.0 is newer than 1.9.2 because 10
    // exceeds 9. With the flag set, even an equal version is reported as available.
    result.available = flagged || version_key(result.latest_version) > version_key(app_version());
    // Leaves the address and checksum empty even if the server sent them, and keeps a faulty
    // address from failing a check that found no update.
    if (!result.available)
        return result;

    result.download_url = member_text(answer, "download_url");
    result.checksum = member_text(answer, "sha256").toLower();
    if (!passes_https_test(result.download_url))
        fail("Die Download-Adresse des Updates ist ungültig.");
    if (!result.checksum.isEmpty() && !is_sha256(result.checksum))
        fail("Die SHA-256-Prüfsumme des Updates ist ungültig.");
    return result;
}

} // namespace lumarek
