#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <atomic>
#include <stdexcept>

namespace lumarek {

// Sets up the HTTPS library for the process. Called once by the start-up before any
// thread exists; the transport calls it too, so a program that forgets is still safe.
void prepare_transport() noexcept;

// POSTs the payload as JSON to the address and returns the parsed answer. The timeout
// bounds the connection set-up and each wait for data, not the whole exchange. Throws
// std::runtime_error with a German sentence and the HTTP client's description after it in
// parentheses for network, TLS and time-out failures, "Server antwortete mit HTTP {status}." for a
// status outside 200-299, and the JSON reader's error for a body that does not parse. Redirects are
// not followed. Once `stop` is set the exchange is given up within about a second and
// throws RequestStopped.
nlohmann::ordered_json _post_json(const QString& url, const nlohmann::ordered_json& payload,
                                  double timeout_seconds = 8,
                                  const std::atomic_bool* stop = nullptr);

// The request was given up because its owner went away; nobody waits for its outcome.
struct RequestStopped : std::runtime_error {
    RequestStopped() : std::runtime_error("Die Anfrage wurde abgebrochen.") {}
};

// Trusts only the certificates in this PEM file instead of the platform's trust store,
// for the rest of the process (tests talk to a stand-in with a certificate of its own);
// an empty path restores the platform's trust store.
void trust_only_certificates_in(const QString& pem_path);

} // namespace lumarek
