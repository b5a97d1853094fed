// An output written beside its final place and put there only when complete: a film file or a
// folder of frames is first written under the temporary name "<path>.tmp" and renamed over the
// final path by commit(). An interrupted or failed run therefore leaves no half-written film,
// and an earlier film stays as it was until the new one is complete.
#pragma once

#include <string>

#include "platform/result.h"

namespace platform {

class StagedOutput {
  public:
    enum class Kind { kFile, kFolder };

    // Prepares the temporary name for `finalPath` (a trailing separator of a folder is ignored):
    // a stale temporary file or folder from an interrupted run is removed, and for a folder the
    // empty temporary folder is created. Fails when the final path is taken by the other kind
    // (a folder where a file should go, or the reverse) or the folder cannot be created.
    static Result<StagedOutput> begin(const std::string& finalPath, Kind kind);

    StagedOutput(StagedOutput&& other) noexcept;
    StagedOutput& operator=(StagedOutput&& other) = delete;
    StagedOutput(const StagedOutput&) = delete;
    // Removes the temporary file or folder unless commit() succeeded.
    ~StagedOutput();

    // Where to write: the temporary file's path, or the temporary folder's followed by "/".
    std::string workPath() const;
    const std::string& finalPath() const { return finalPath_; }

    // Puts the output in place. A file replaces the earlier file in one rename; a folder first
    // moves an earlier folder aside, then removes it once the new one is in place.
    Status commit();

  private:
    StagedOutput(std::string finalPath, Kind kind)
        : finalPath_(std::move(finalPath)), temporaryPath_(finalPath_ + ".tmp"), kind_(kind) {}

    std::string finalPath_;
    std::string temporaryPath_;  // empty once committed or moved from
    Kind kind_;
};

}  // namespace platform
