#pragma once

#include <QString>

#include <atomic>

namespace lumarek {

// What the vendor's server says about newer versions. Without an update, the download
// address and the checksum are empty.
struct UpdateResult {
    bool available = false;
    QString latest_version;
    QString download_url;
    QString checksum; // lower case, may be empty
    QString message;
};

// "windows" or "linux" for the update API; throws for any other system.
QString update_platform();
// The same for a system known by its kernel type as Qt names it ("winnt", "linux",
// "darwin", ...; empty when unknown).
QString update_platform_for(const QString& kernel_type);

// Asks the vendor's server whether a newer version exists.
class UpdateClient {
  public:
    // Throws with a message for the user when the system is not supported, the request
    // fails or the answer is unusable; with RequestStopped once `stop` is set.
    UpdateResult check(const std::atomic_bool* stop = nullptr) const;
};

} // namespace lumarek
