#include "platform/staged_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/interruption.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Small, so that the marker fits under any file-size limit a frame would fit under.
constexpr char kMarkerText[] = "frames written by maploom's reel\n";

// The path without trailing separators; a path ending in "." or ".." is made absolute, so that
// the temporary name beside it is a real neighbour.
std::string finalPathOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const fs::path asPath(path);
    if (asPath.filename() == "." || asPath.filename() == "..") {
        std::error_code error;
        const fs::path absolute = fs::absolute(asPath, error).lexically_normal();
        if (!error) {
            path = absolute.string();
            while (path.size() > 1 && path.back() == '/') {
                path.pop_back();
            }
        }
    }
    return path;
}

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

Status writeMarker(const std::string& folder) {
    const std::string path = (fs::path(folder) / kFolderMarker).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fputs(kMarkerText, file) >= 0;
    written = file != nullptr && std::fclose(file) == 0 && written;
    if (!written) {
        return Failure{"cannot write " + inQuotes(path) + ": " + std::strerror(errno)};
    }
    return {};
}

enum class FolderContent { kEmpty, kOurs, kOther };

// An empty folder, one that holds our marker and nothing but files of our names, or another.
FolderContent contentOf(const std::string& folder, const StagedOutput::OwnedName& ownedName) {
    std::error_code error;
    bool marked = false;
    bool any = false;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        any = true;
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) {
            return FolderContent::kOther;
        }
        if (name == kFolderMarker) {
            marked = true;
        } else if (!ownedName || !ownedName(name)) {
            return FolderContent::kOther;
        }
    }
    if (error) {
        return FolderContent::kOther;
    }
    return !any ? FolderContent::kEmpty : marked ? FolderContent::kOurs : FolderContent::kOther;
}

// Removes the marker and the files of our names, one by one; anything else stays.
void removeOurFiles(const std::string& folder, const StagedOutput::OwnedName& ownedName) {
    std::error_code error;
    std::vector<fs::path> ours;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && !entry.is_symlink(error) &&
            (name == kFolderMarker || (ownedName && ownedName(name)))) {
            ours.push_back(entry.path());
        }
    }
    for (const auto& path : ours) {
        fs::remove(path, error);
    }
}

Status checkFolderToReplace(const std::string& folder, const StagedOutput::OwnedName& ownedName) {
    std::error_code error;
    if (fs::is_symlink(folder, error)) {
        return Failure{inQuotes(folder) + " is a link to a folder: name the folder itself."};
    }
    if (contentOf(folder, ownedName) == FolderContent::kOther) {
        return Failure{"The folder " + inQuotes(folder) +
                       " holds other files than frames written there before: nothing was "
                       "written. Name a new or empty folder for the frames."};
    }
    return {};
}

// A stale temporary file or folder of an interrupted run goes; anything else there is in the
// way and stays.
Status clearStaleTemporary(const std::string& temporary, StagedOutput::Kind kind,
                           const StagedOutput::OwnedName& ownedName) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(temporary, error);
    if (!fs::exists(status)) {
        return {};
    }
    const bool ours =
        kind == StagedOutput::Kind::kFile
            ? !fs::is_directory(status)
            : fs::is_directory(status) && contentOf(temporary, ownedName) != FolderContent::kOther;
    if (!ours) {
        return Failure{inQuotes(temporary) +
                       " is in the way and was not written by an earlier "
                       "run: move it away, or name another output."};
    }
    if (kind == StagedOutput::Kind::kFolder) {
        removeOurFiles(temporary, ownedName);
    }
    if (!fs::remove(temporary, error) || error) {
        return Failure{"cannot remove the stale " + inQuotes(temporary) + ": " + error.message()};
    }
    return {};
}

}  // namespace

Result<StagedOutput> StagedOutput::begin(const std::string& finalPath, Kind kind,
                                         OwnedName ownedName) {
    ignoreFileSizeSignal();
    const std::string path = finalPathOf(finalPath);
    const std::string temporary = path + ".tmp";
    std::error_code error;
    const fs::file_status existing = fs::status(path, error);
    const bool folder = kind == Kind::kFolder;
    if (fs::exists(existing) && fs::is_directory(existing) != folder) {
        return Failure{inQuotes(path) + " exists and is " + (folder ? "not a folder" : "a folder") +
                       "!"};
    }
    if (folder && fs::exists(existing)) {
        if (Status replaceable = checkFolderToReplace(path, ownedName); !replaceable) {
            return Failure{replaceable.reason()};
        }
    }
    if (Status cleared = clearStaleTemporary(temporary, kind, ownedName); !cleared) {
        return Failure{cleared.reason()};
    }
    if (folder) {
        if (!fs::create_directory(temporary, error)) {
            return Failure{"cannot create the folder " + inQuotes(temporary) + ": " +
                           (error ? error.message() : "it exists")};
        }
        StagedOutput output(path, kind, std::move(ownedName));
        if (Status marked = writeMarker(temporary); !marked) {
            return Failure{marked.reason()};
        }
        return output;
    }
    return StagedOutput(path, kind, std::move(ownedName));
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : finalPath_(std::move(other.finalPath_)),
      temporaryPath_(std::move(other.temporaryPath_)),
      kind_(other.kind_),
      ownedName_(std::move(other.ownedName_)) {
    other.temporaryPath_.clear();
}

StagedOutput::~StagedOutput() {
    if (temporaryPath_.empty()) {
        return;
    }
    std::error_code ignored;
    if (kind_ == Kind::kFolder) {
        removeOurFiles(temporaryPath_, ownedName_);
    }
    fs::remove(temporaryPath_, ignored);
}

std::string StagedOutput::workPath() const {
    return kind_ == Kind::kFolder ? temporaryPath_ + "/" : temporaryPath_;
}

Status StagedOutput::commit() {
    std::error_code error;
    if (kind_ == Kind::kFolder && fs::is_directory(finalPath_, error)) {
        // Checked again: files may have come since the output began.
        if (Status replaceable = checkFolderToReplace(finalPath_, ownedName_); !replaceable) {
            return replaceable;
        }
        removeOurFiles(finalPath_, ownedName_);
    }
    // A folder takes the place of an emptied folder in the same rename; one that is not empty
    // makes the rename fail and stays as it is.
    fs::rename(temporaryPath_, finalPath_, error);
    if (error) {
        return Failure{"cannot put " + inQuotes(finalPath_) + " in place: " + error.message()};
    }
    temporaryPath_.clear();
    return {};
}

}  // namespace platform
