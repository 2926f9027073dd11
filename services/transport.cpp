/*
 * Sends one JSON POST per call with libcurl, blocking the calling thread until the answer is
 * parsed or an exception is thrown. Each call builds its own handle, headers and buffers, so calls
 * share just the one-time library set-up and the certificate path, which a mutex guards. A
 * caller's stop flag is read once before the handle is made and then by the progress callback
 * during the transfer.
 */
#include "services/transport.h"

#include "config/constants.h"
#include "services/network_failure.h"
#include "services/request_body.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace lumarek {

namespace {

std::mutex trust_mutex;
std::string trusted_pem_path;

// Returns a copy made under the lock, so a request goes on with the path it read while another
// thread changes it.
std::string trusted_pem() {
    const std::lock_guard lock(trust_mutex);
    return trusted_pem_path;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

size_t collect_body(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    // libcurl takes a count other than the one it passed as a write error and ends the transfer.
    // It may deliver one body in many pieces, hence the append.
    return size * count;
}

HeaderList request_headers() {
    const std::string user_agent = "User-Agent: Lumarek/" + app_version().toStdString();
    curl_slist* list = nullptr;
    // Without the empty Expect header, longer bodies would wait for a "100 Continue".
    for (const char* line : {"Content-Type: application/json", user_agent.c_str(), "Expect:"}) {
        // A failed append returns null and leaves the old list intact, so that list has to be
        // freed here before throwing; no HeaderList owns it yet.
        curl_slist* longer = curl_slist_append(list, line);
        if (!longer) {
            curl_slist_free_all(list);
            throw std::bad_alloc();
        }
        list = longer;
    }
    return HeaderList(list);
}

void set_trust(CURL* handle) {
    const std::string pem = trusted_pem();
    if (!pem.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, pem.c_str());
        // Clears the directory libcurl may have built in as its default; otherwise certificates
        // there would count beside those in the file.
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
        return;
    }
#ifdef _WIN32
    // The Windows certificate store, as the platform's own programs trust it.
    curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#endif
}

// Called by the HTTP client about once a second even while nothing moves; a non-zero
// answer ends the exchange.
int give_up_when_stopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic_bool*>(stop)->load() ? 1 : 0;
}

} // namespace

void prepare_transport() noexcept {
    // Should it fail, every request fails later with its own message.
    static std::once_flag once;
    // Threads that arrive together wait here until the first has finished the set-up; later calls
    // pass straight through.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

nlohmann::ordered_json _post_json(const QString& url, const nlohmann::ordered_json& payload,
                                  double timeout_seconds, const std::atomic_bool* stop) {
    prepare_transport();
    if (stop && *stop)
        throw RequestStopped();
    const std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle)
        throw std::runtime_error("Die HTTPS-Verbindung konnte nicht vorbereitet werden.");
    CURL* h = handle.get();

    const std::string address = url.toStdString();
    // libcurl does not copy the POST data, and it keeps bare pointers to the header list, the
    // answer and the error buffer. These locals must therefore live until the transfer has ended.
    const std::string body = request_body(payload);
    const HeaderList headers = request_headers();
    std::string answer;
    char error_text[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    set_trust(h);

    // A connection set-up that takes longer fails; so does any stretch of the exchange
    // in which not one byte a second moves.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::lround(timeout_seconds * 1000)));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(std::ceil(timeout_seconds))));

    if (stop) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, give_up_when_stopped);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(stop));
        // Progress reports are off by default; without this line the callback would never run and
        // the stop flag would go unnoticed during the transfer.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(h);
    // Tested before the general failure, so that a stop requested by the owner is not reported as
    // a network error.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw RequestStopped();
    if (code != CURLE_OK)
        throw std::runtime_error(
            network_failure_text(code, error_text[0] ? error_text : curl_easy_strerror(code)));

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // libcurl reports success for any complete HTTP answer, so the status needs its own test. As
    // redirects are not followed, a 301 ends here too.
    if (status < 200 || status > 299)
        throw std::runtime_error("Server antwortete mit HTTP " + std::to_string(status) + ".");
    return nlohmann::ordered_json::parse(answer);
}

void trust_only_certificates_in(const QString& pem_path) {
    const std::lock_guard lock(trust_mutex);
    trusted_pem_path = pem_path.toStdString();
}

} // namespace lumarek
