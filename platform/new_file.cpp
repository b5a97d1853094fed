#include "platform/new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/regular_file.h"

namespace platform {
namespace {

NewFileFault systemFault() {
    return {errno == EEXIST, std::strerror(errno)};
}

Status writeToDisk(int descriptor, std::span<const std::uint8_t> bytes) {
    if (Status written = writeAll(descriptor, bytes); !written) {
        return written;
    }
    if (fsync(descriptor) != 0) {
        return Failure{std::strerror(errno)};
    }
    return {};
}

// Gives the complete temporary file the final name unless that is taken. A file system that
// cannot rename without replacing may still link a second name to the file, which fails as
// well when the name is taken.
Result<void, NewFileFault> takeName(const std::string& temporary, const std::string& path) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return systemFault();
    }
    if (link(temporary.c_str(), path.c_str()) != 0) {
        return systemFault();
    }
    unlink(temporary.c_str());
    return {};
}

}  // namespace

Result<void, NewFileFault> writeNewFile(const std::string& path,
                                        std::span<const std::uint8_t> bytes) {
    std::string pattern = path + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Descriptor descriptor(mkostemp(name.data(), O_CLOEXEC));
    if (descriptor.get() < 0) {
        return systemFault();
    }
    const std::string temporary(name.data());
    // The temporary file is made readable by its owner only; the file gets the permissions a
    // newly created file gets (0666 less the umask).
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor.get(), 0666 & ~mask);
    if (Status written = writeToDisk(descriptor.get(), bytes); !written) {
        unlink(temporary.c_str());
        return NewFileFault{false, written.reason()};
    }
    descriptor = Descriptor();
    auto named = takeName(temporary, path);
    if (!named) {
        unlink(temporary.c_str());
    }
    return named;
}

}  // namespace platform
