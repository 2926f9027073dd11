/*
 * Packs attachments into messages greedily in one pass: the open message takes each next
 * attachment until the byte or file limit would be passed, then it is closed and a new one starts
 * at that place. With a limit of 10 bytes, sizes 4, 5 and 3 give messages of 9 and 3.
 */
#include "engine/rules/message_plan.h"

namespace lumarek {

std::vector<PlannedMessage> plan_messages(const std::vector<std::uint64_t>& sizes,
                                          std::uint64_t byte_limit, int file_limit,
                                          std::uint64_t first_bytes, int first_files) {
    std::vector<PlannedMessage> messages;
    // Only this first message starts with the extra bytes and files; later ones start at zero.
    PlannedMessage open{0, 0, first_bytes, first_files, false};
    for (int place = 0; place < int(sizes.size()); ++place) {
        const std::uint64_t size = sizes[std::size_t(place)];
        const bool fits = open.bytes + size <= byte_limit && open.files + 1 <= file_limit;
        if (!fits && open.count > 0) {
            messages.push_back(open);
            open = {place, 0, 0, 0, false};
        }
        open.bytes += size;
        ++open.files;
        ++open.count;
        if (open.bytes > byte_limit || open.files > file_limit) {
            // Alone and still too large: no message that holds it can keep the limit.
            open.over_limit = true;
            messages.push_back(open);
            open = {place + 1, 0, 0, 0, false};
        }
    }
    if (open.count > 0)
        messages.push_back(open);
    return messages;
}

} // namespace lumarek
