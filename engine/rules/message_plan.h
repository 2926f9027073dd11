#pragma once

#include <cstdint>
#include <vector>

namespace lumarek {

// Limits of one message to a court, as published for electronic filing.
inline constexpr int message_file_limit = 1000;
inline constexpr std::uint64_t message_byte_limit = 200'000'000;

// The attachments one message to the court carries: a run of them in number order.
struct PlannedMessage {
    int first = 0; // place of its first attachment among the attachments
    int count = 0;
    std::uint64_t bytes = 0; // with what the first message carries besides the attachments
    int files = 0;           // likewise
    // It holds a single attachment that is over the limit on its own.
    bool over_limit = false;

    bool operator==(const PlannedMessage&) const = default;
};

// Splits attachments of `sizes` bytes, in number order, into messages of at most
// `byte_limit` bytes and `file_limit` files, keeping their order and never splitting one.
// The first message also carries `first_bytes` in `first_files` files (the index). An
// attachment that fits no message goes into one of its own. No attachments, no message.
std::vector<PlannedMessage> plan_messages(const std::vector<std::uint64_t>& sizes,
                                          std::uint64_t byte_limit, int file_limit,
                                          std::uint64_t first_bytes = 0, int first_files = 0);

} // namespace lumarek
