// An output written beside its final place and put there only when complete: a film file or a
// folder of frames is first written under the temporary name "<path>.tmp" and renamed over the
// final path by commit(). An interrupted or failed run therefore leaves no half-written film,
// and an earlier film stays as it was until the new one is complete.
//
// The temporary name belongs to one run at a time: a file is created there exclusively and
// locked while it is written (FileReplacement, as weaver writes its data file), a folder is
// created there and locked. A second run for the same output is refused while the first one
// writes; what a killed run left there is cleared.
//
// A folder output never takes the place of files it did not write: it marks each folder it
// writes with the file kFolderMarker, which lists the files it wrote there, and it writes into
// an existing folder only when that is empty or holds nothing but the marker and the files the
// marker lists; only those are replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/regular_file.h"
#include "platform/result.h"

namespace platform {

inline constexpr std::string_view kFolderMarker = ".maploom-frames";

class StagedOutput {
  public:
    enum class Kind { kFile, kFolder };
    // For a folder: whether a file name is one of those the output writes ("frame00001.png").
    using OwnedName = std::function<bool(std::string_view)>;

    // Prepares the temporary name for `finalPath` (a trailing separator of a folder is ignored)
    // and takes it for this run: a stale temporary file, or a stale temporary folder of our
    // own, from an interrupted run is removed, and for a folder the temporary folder is
    // created. Fails, touching nothing, when the final path is taken by the other kind (a
    // folder where a file should go, or the reverse), by a folder that holds other files than
    // those its marker lists, by a link to a folder, when the temporary name is taken by
    // something that is not ours, or when another run is writing the same output.
    static Result<StagedOutput> begin(const std::string& finalPath, Kind kind,
                                      OwnedName ownedName = {});

    StagedOutput(StagedOutput&& other) noexcept;
    StagedOutput& operator=(StagedOutput&& other) = delete;
    StagedOutput(const StagedOutput&) = delete;
    // Removes the temporary file or folder unless commit() succeeded.
    ~StagedOutput();

    // Where to write: the temporary file's path, or the temporary folder's followed by "/".
    std::string workPath() const;
    const std::string& finalPath() const { return finalPath_; }
    // A file: appends `bytes` to the temporary file, for a caller that holds the output whole.
    Status write(std::span<const std::uint8_t> bytes);

    // Puts the output in place and says how many bytes the file this run wrote holds (0 for a
    // folder). A file replaces the earlier file in one rename; a folder is marked with the
    // list of files of our names in it, then the files the earlier output's marker lists are
    // removed and the folder takes the emptied folder's place.
    Result<std::uint64_t> commit();

  private:
    StagedOutput(std::string finalPath, Kind kind, OwnedName ownedName)
        : finalPath_(std::move(finalPath)),
          temporaryPath_(finalPath_ + ".tmp"),
          kind_(kind),
          ownedName_(std::move(ownedName)) {}

    Result<std::uint64_t> commitFolder();

    std::string finalPath_;
    std::string temporaryPath_;  // empty once committed or moved from
    Kind kind_;
    OwnedName ownedName_;
    std::optional<FileReplacement> file_;  // a file: the temporary file, created and locked
    Descriptor folderLock_;                // a folder: the temporary folder, open and locked
};

// Removes the file `path` (a link itself, not what it points to) when there is one; fails with
// the reason when it stays, such as a folder of that name.
Status removeFileIfPresent(const std::string& path);

}  // namespace platform
