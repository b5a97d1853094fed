// A file written under a name that nothing has yet: the bytes go into a temporary file beside
// it, which takes the name only when it is complete and only if the name is still free. No file
// is ever replaced, not even one that appeared while the bytes were written, and an interrupted
// write leaves no half-written file under the name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.h"

namespace platform {

struct NewFileFault {
    bool nameTaken = false;  // something has the name: try another one
    std::string reason;      // why, for the person
};

Result<void, NewFileFault> writeNewFile(const std::string& path,
                                        std::span<const std::uint8_t> bytes);

}  // namespace platform
