#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/interruption.h"
#include "platform/text.h"

namespace platform {
namespace {

std::string systemReason() {
    return std::strerror(errno);
}

// True when `path` still names the file open as `descriptor`: between our open and our lock,
// another writer may have removed the file as stale and created its own in its place.
bool stillNamesFile(const std::string& path, int descriptor) {
    struct stat byName {};
    struct stat byDescriptor {};
    return lstat(path.c_str(), &byName) == 0 && fstat(descriptor, &byDescriptor) == 0 &&
           byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino;
}

// What creating the temporary file came to: a locked file of our own, a file already there,
// or a failure.
struct Creation {
    Descriptor descriptor;
    bool alreadyThere = false;
};

// O_EXCL makes the file ours and never follows a link planted at its name.
Result<Creation> createLocked(const std::string& temporary) {
    Descriptor created(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (created.get() < 0) {
        if (errno == EEXIST) {
            return Creation{Descriptor(), true};
        }
        return Failure{systemReason()};
    }
    if (flock(created.get(), LOCK_EX | LOCK_NB) != 0 || !stillNamesFile(temporary, created.get())) {
        // Another writer took the file for a stale one between our open and our lock.
        return Creation{Descriptor(), true};
    }
    return Creation{std::move(created), false};
}

// Removes the temporary file left by a writer that no longer runs. A live writer holds the
// lock on its file; the file is then left alone and the reason says so.
Status removeStale(const std::string& temporary) {
    Descriptor existing(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (existing.get() >= 0 && flock(existing.get(), LOCK_EX | LOCK_NB) != 0) {
        return Failure{"another program is writing it at this moment (it holds the file " +
                       inQuotes(temporary) + "); wait until it has finished"};
    }
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        return Failure{"the file " + inQuotes(temporary) +
                       " left by an earlier run is in the way and cannot be removed (" +
                       systemReason() + "); remove it and run again"};
    }
    return {};
}

}  // namespace

Status writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return Failure{std::strerror(wrote < 0 ? errno : ENOSPC)};
        }
        bytes = bytes.subspan(static_cast<std::size_t>(wrote));
    }
    return {};
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = other.release();
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

int Descriptor::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

Result<ReadableFile> ReadableFile::open(const std::string& path) {
    Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.get() < 0) {
        return Failure{systemReason()};
    }
    struct stat status {};
    if (fstat(descriptor.get(), &status) != 0) {
        return Failure{systemReason()};
    }
    if (!S_ISREG(status.st_mode)) {
        return Failure{"not a regular file"};
    }
    // Reads wait for their bytes again, as reads of a file do.
    if (fcntl(descriptor.get(), F_SETFL, 0) != 0) {
        return Failure{systemReason()};
    }
    const std::int64_t modified =
        std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
    return ReadableFile(std::move(descriptor), static_cast<std::uint64_t>(status.st_size),
                        modified);
}

Status ReadableFile::removeFrom(const std::string& path) const {
    if (!stillNamesFile(path, descriptor_.get())) {
        return Failure{"another file has taken its place"};
    }
    if (unlink(path.c_str()) != 0) {
        return Failure{systemReason()};
    }
    return {};
}

Result<std::size_t> ReadableFile::readSomeAt(std::uint64_t offset,
                                             std::span<std::uint8_t> bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(descriptor_.get(), bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Failure{systemReason()};
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

Status ReadableFile::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    auto got = readSomeAt(offset, bytes);
    if (!got) {
        return Failure{got.reason()};
    }
    if (*got != bytes.size()) {
        return Failure{"the file ends early"};
    }
    return {};
}

Result<FileReplacement> FileReplacement::begin(const std::string& path) {
    ignoreFileSizeSignal();
    const std::string temporary = temporaryPathFor(path);
    // Each turn either creates the file or clears a stale one; a few turns cover a writer that
    // starts, or a stale file that another writer clears, at the same moment.
    for (int turn = 0; turn < 4; ++turn) {
        auto created = createLocked(temporary);
        if (!created) {
            return Failure{created.reason()};
        }
        if (!created->alreadyThere) {
            return FileReplacement(path, std::move(created->descriptor));
        }
        if (Status cleared = removeStale(temporary); !cleared) {
            return Failure{cleared.reason()};
        }
    }
    return Failure{"other programs keep creating the file " + inQuotes(temporary)};
}

FileReplacement::FileReplacement(std::string path, Descriptor descriptor)
    : path_(std::move(path)),
      descriptor_(std::move(descriptor)),
      interruptionSlot_(registerTemporaryFile(temporaryPathFor(path_))) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        descriptor_ = std::move(other.descriptor_);
        interruptionSlot_ = std::exchange(other.interruptionSlot_, -1);
    }
    return *this;
}

FileReplacement::~FileReplacement() {
    discard();
}

// The lock is still held, so the temporary name is still ours to remove.
void FileReplacement::discard() {
    unregisterTemporaryFile(std::exchange(interruptionSlot_, -1));
    if (descriptor_.get() >= 0) {
        unlink(temporaryPathFor(path_).c_str());
        descriptor_ = Descriptor();
    }
}

Status FileReplacement::write(std::span<const std::uint8_t> bytes) {
    if (descriptor_.get() < 0) {
        return Failure{"the file is not open for writing"};
    }
    return writeAll(descriptor_.get(), bytes);
}

// The rename happens while the lock is held, so no other writer takes the file for a stale
// one in between. The file leaves the interruption's list first: once renamed, its temporary
// name may be another writer's.
Status FileReplacement::commit() {
    if (descriptor_.get() < 0) {
        return Failure{"the file is not open for writing"};
    }
    unregisterTemporaryFile(std::exchange(interruptionSlot_, -1));
    if (fsync(descriptor_.get()) != 0 ||
        std::rename(temporaryPathFor(path_).c_str(), path_.c_str()) != 0) {
        Failure failure{systemReason()};
        discard();
        return failure;
    }
    descriptor_ = Descriptor();
    return {};
}

}  // namespace platform
