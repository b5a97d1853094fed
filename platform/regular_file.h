// Regular files: opened for reading without waiting for anyone, and replaced as a whole.
//
// Every program reads its maps, overlays, "SequenceMap.dat" and "Commentary.txt" through
// ReadableFile, so a named pipe, a device or a folder in a file's place is refused at once
// instead of hanging the program or reading for ever. weaver writes "SequenceMap.dat" through
// FileReplacement, so a reader sees either the earlier file or the complete new one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/result.h"

namespace platform {

// A file descriptor that closes itself.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor();

    int get() const { return descriptor_; }
    int release();

  private:
    int descriptor_ = -1;
};

// Writes all of `bytes` to `descriptor`, going on after an interrupted write. Fails with the
// system's reason; a write that takes nothing is a full disk.
Status writeAll(int descriptor, std::span<const std::uint8_t> bytes);

// A regular file open for reading, and its size when it was opened.
class ReadableFile {
  public:
    // Opens `path` when it is a regular file. The open does not wait: a named pipe would block
    // it until some other program writes to the pipe, and the file's type is checked on the
    // open descriptor itself, so nothing can be swapped in between.
    static Result<ReadableFile> open(const std::string& path);

    std::uint64_t size() const { return size_; }
    // When the file was last changed, in nanoseconds since 1970, as it was when it was opened.
    std::int64_t modifiedNanoseconds() const { return modified_; }

    // Fills `bytes` from byte `offset` on; fails when the file holds fewer bytes there (it may
    // have been cut short since it was opened) or cannot be read.
    Status readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

    // Fills as much of `bytes` as the file holds from `offset` on, and says how much that is;
    // fails only when the file cannot be read.
    Result<std::size_t> readSomeAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

    // Removes the file from the folder when `path` still names this very file (not another
    // one put in its place since it was opened); otherwise fails and removes nothing.
    Status removeFrom(const std::string& path) const;

  private:
    ReadableFile(Descriptor descriptor, std::uint64_t size, std::int64_t modified)
        : descriptor_(std::move(descriptor)), size_(size), modified_(modified) {}

    Descriptor descriptor_;
    std::uint64_t size_ = 0;
    std::int64_t modified_ = 0;
};

// A new content for the file at `path`, written into the temporary file "<path>.tmp" beside it
// and renamed over `path` by commit(): an interrupted or failed run leaves the earlier file as
// it was. The temporary file is locked while it is written, which tells a writer at work from
// a file that a killed run left behind: the first stops a second writer, the second is
// replaced. Destroying an uncommitted replacement removes its temporary file.
//
// A write beyond the process's file-size limit (ulimit -f, a quota) fails with a reason
// instead of killing the program: the signal that limit sends is ignored from begin() on. The
// temporary file is registered for removal should a signal end the program (see
// interruption.h).
class FileReplacement {
  public:
    static Result<FileReplacement> begin(const std::string& path);

    FileReplacement(FileReplacement&& other) noexcept
        : path_(std::move(other.path_)),
          descriptor_(std::move(other.descriptor_)),
          interruptionSlot_(std::exchange(other.interruptionSlot_, -1)) {}
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    ~FileReplacement();

    Status write(std::span<const std::uint8_t> bytes);
    // Puts the written bytes on the disk and renames the temporary file over the final path;
    // after a failure the temporary file is gone and the earlier file untouched.
    Status commit();

    static std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }

  private:
    FileReplacement(std::string path, Descriptor descriptor);
    void discard();

    std::string path_;
    Descriptor descriptor_;
    int interruptionSlot_ = -1;
};

}  // namespace platform
