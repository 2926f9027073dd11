/*
 * Picks a German sentence by libcurl's result code and appends the technical text; a code without
 * a case of its own gets the general sentence, so the user is told something for every code.
 */
#include "services/network_failure.h"

#include <curl/curl.h>

namespace lumarek {

namespace {

const char* sentence_for(int curl_code) {
    switch (curl_code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Der Name des Servers konnte nicht aufgelöst werden. Bitte die "
               "Internetverbindung prüfen und erneut versuchen.";
    case CURLE_COULDNT_CONNECT:
        return "Es besteht keine Verbindung zum Server. Bitte die Internetverbindung prüfen "
               "und erneut versuchen.";
    case CURLE_OPERATION_TIMEDOUT:
        return "Der Server hat nicht rechtzeitig geantwortet. Bitte später erneut versuchen.";
    // A wrong clock can make a valid certificate look expired or not yet valid, hence the advice
    // to check date and time.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return "Das Zertifikat des Servers wurde abgelehnt, die Verbindung ist nicht sicher. "
               "Bitte Datum und Uhrzeit des Rechners prüfen und erneut versuchen.";
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return "Der Server hat die Verbindung unerwartet beendet. Bitte später erneut "
               "versuchen.";
    default:
        return "Die Verbindung zum Server ist fehlgeschlagen. Bitte später erneut versuchen.";
    }
}

} // namespace

std::string network_failure_text(int curl_code, const std::string& technical) {
    // CURLE_OPERATION_TIMEDOUT with "Timeout was reached" gives "Der Server hat nicht rechtzeitig
    // geantwortet. Bitte später erneut versuchen. (Timeout was reached)".
    return std::string(sentence_for(curl_code)) + " (" + technical + ")";
}

} // namespace lumarek
