// An output written beside its final place and put there only when complete: a film file or a
// folder of frames is first written under the temporary name "<path>.tmp" and renamed over the
// final path by commit(). An interrupted or failed run therefore leaves no half-written film,
// and an earlier film stays as it was until the new one is complete.
//
// A folder output never takes the place of files it did not write: it marks each folder it
// writes with the file kFolderMarker, and it writes into an existing folder only when that is
// empty or holds nothing but the marker and files of the names it writes; only those are
// replaced.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

inline constexpr std::string_view kFolderMarker = ".maploom-frames";

class StagedOutput {
  public:
    enum class Kind { kFile, kFolder };
    // For a folder: whether a file name is one of those the output writes ("frame00001.png").
    using OwnedName = std::function<bool(std::string_view)>;

    // Prepares the temporary name for `finalPath` (a trailing separator of a folder is ignored):
    // a stale temporary file, or a stale temporary folder of our own, from an interrupted run
    // is removed, and for a folder the marked temporary folder is created. Fails, touching
    // nothing, when the final path is taken by the other kind (a folder where a file should go,
    // or the reverse), by a folder that holds other files than `ownedName` accepts, by a link
    // to a folder, or when the temporary name is taken by something that is not ours.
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

    // Puts the output in place. A file replaces the earlier file in one rename; a folder first
    // removes the files of an earlier output of ours, then takes the emptied folder's place.
    Status commit();

  private:
    StagedOutput(std::string finalPath, Kind kind, OwnedName ownedName)
        : finalPath_(std::move(finalPath)),
          temporaryPath_(finalPath_ + ".tmp"),
          kind_(kind),
          ownedName_(std::move(ownedName)) {}

    std::string finalPath_;
    std::string temporaryPath_;  // empty once committed or moved from
    Kind kind_;
    OwnedName ownedName_;
};

}  // namespace platform
