#include "platform/staged_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/interruption.h"
#include "platform/path_relation.h"
#include "platform/text.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// The marker's first line; the names of the files written follow, one a line.
constexpr std::string_view kMarkerHeading = "frames written by maploom's reel";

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

std::string markerPath(const std::string& folder) {
    return (fs::path(folder) / kFolderMarker).string();
}

bool isPlainFile(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error) && !entry.is_symlink(error);
}

// The names the marker of `folder` lists; nothing when the folder has no marker of ours. A
// marker of an earlier version lists no names: none of the files beside it counts as ours.
std::optional<std::set<std::string>> namesInMarker(const std::string& folder) {
    std::error_code error;
    const std::string path = markerPath(folder);
    if (!fs::is_regular_file(fs::symlink_status(path, error))) {
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(file);
    if (!text.starts_with(std::string(kMarkerHeading) + "\n")) {
        return std::nullopt;
    }
    std::set<std::string> names;
    std::size_t start = kMarkerHeading.size() + 1;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            names.insert(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

enum class FolderContent { kEmpty, kOurs, kOther };

// An empty folder, one that holds our marker and nothing but the files it lists, or another.
FolderContent contentOf(const std::string& folder) {
    const auto listed = namesInMarker(folder);
    std::error_code error;
    bool any = false;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        any = true;
        const std::string name = entry.path().filename().string();
        if (!isPlainFile(entry) || !listed || (name != kFolderMarker && listed->count(name) == 0)) {
            return FolderContent::kOther;
        }
    }
    if (error) {
        return FolderContent::kOther;
    }
    return any ? FolderContent::kOurs : FolderContent::kEmpty;
}

// Whether a temporary folder holds nothing but files of our names, as a killed run leaves it.
bool holdsOnlyOurNames(const std::string& folder, const StagedOutput::OwnedName& ownedName) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!isPlainFile(entry) || (name != kFolderMarker && (!ownedName || !ownedName(name)))) {
            return false;
        }
    }
    return !error;
}

// Removes the plain files of `folder` whose names `chosen` accepts; anything else stays.
void removeFiles(const std::string& folder, const std::function<bool(const std::string&)>& chosen) {
    std::error_code error;
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (isPlainFile(entry) && chosen(entry.path().filename().string())) {
            doomed.push_back(entry.path());
        }
    }
    for (const auto& path : doomed) {
        fs::remove(path, error);
    }
}

// The files an output of ours wrote into `folder`, as its marker lists them, and the marker.
void removeListedFiles(const std::string& folder) {
    const std::set<std::string> listed = namesInMarker(folder).value_or(std::set<std::string>{});
    removeFiles(folder, [&](const std::string& name) {
        return name == kFolderMarker || listed.count(name) > 0;
    });
}

void removeFilesOfOurNames(const std::string& folder, const StagedOutput::OwnedName& ownedName) {
    removeFiles(folder, [&](const std::string& name) {
        return name == kFolderMarker || (ownedName && ownedName(name));
    });
}

Status checkFolderToReplace(const std::string& folder) {
    std::error_code error;
    if (fs::is_symlink(folder, error)) {
        return Failure{inQuotes(folder) + " is a link to a folder: name the folder itself."};
    }
    if (contentOf(folder) == FolderContent::kOther) {
        return Failure{"The folder " + inQuotes(folder) +
                       " holds other files than the frames reel wrote there before: nothing was "
                       "written. Name a new or empty folder for the frames."};
    }
    return {};
}

// Opens and locks the temporary folder; fails when another run holds it, or when it is no
// folder of ours (a link, or another folder put there since).
Result<Descriptor> lockFolder(const std::string& folder) {
    Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const std::string busy =
        "another program is writing the frames at this moment (it holds the "
        "folder " +
        inQuotes(folder) + "); wait until it has finished";
    if (descriptor.get() < 0) {
        return Failure{errno == ENOENT ? busy
                                       : inQuotes(folder) +
                                             " is in the way and is no folder of "
                                             "ours: move it away, or name another "
                                             "output."};
    }
    struct stat byName {};
    struct stat byDescriptor {};
    if (flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0 || lstat(folder.c_str(), &byName) != 0 ||
        fstat(descriptor.get(), &byDescriptor) != 0 || byName.st_dev != byDescriptor.st_dev ||
        byName.st_ino != byDescriptor.st_ino) {
        return Failure{busy};
    }
    return descriptor;
}

// Takes the temporary folder for this run: creates it, or takes over one a killed run left
// after clearing its frames; anything else there is in the way and stays.
Result<Descriptor> takeTemporaryFolder(const std::string& temporary,
                                       const StagedOutput::OwnedName& ownedName) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(temporary, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        return Failure{inQuotes(temporary) +
                       " is in the way and was not written by an earlier run: move it away, or "
                       "name another output."};
    }
    if (!fs::exists(status) && !fs::create_directory(temporary, error) && error) {
        return Failure{"cannot create the folder " + inQuotes(temporary) + ": " + error.message()};
    }
    auto lock = lockFolder(temporary);
    if (!lock) {
        return lock;
    }
    if (!holdsOnlyOurNames(temporary, ownedName)) {
        return Failure{inQuotes(temporary) +
                       " is in the way and was not written by an earlier run: move it away, or "
                       "name another output."};
    }
    removeFilesOfOurNames(temporary, ownedName);
    return lock;
}

Status writeMarker(const std::string& folder, const StagedOutput::OwnedName& ownedName) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (isPlainFile(entry) && ownedName && ownedName(name)) {
            names.insert(name);
        }
    }
    std::string text = std::string(kMarkerHeading) + "\n";
    for (const auto& name : names) {
        text += name + "\n";
    }
    const std::string path = markerPath(folder);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = file != nullptr && std::fclose(file) == 0 && written;
    if (error || !written) {
        return Failure{"cannot write " + inQuotes(path) + ": " +
                       (error ? error.message() : std::strerror(errno))};
    }
    return {};
}

}  // namespace

Result<StagedOutput> StagedOutput::begin(const std::string& finalPath, Kind kind,
                                         OwnedName ownedName) {
    ignoreFileSizeSignal();
    const std::string path = finalPathOf(finalPath);
    std::error_code error;
    const fs::file_status existing = fs::status(path, error);
    const bool folder = kind == Kind::kFolder;
    if (fs::exists(existing) && fs::is_directory(existing) != folder) {
        return Failure{inQuotes(path) + " exists and is " +
                       (folder ? "not a folder: nothing was written. Name a folder for the frames."
                               : "a folder: nothing was written. Name a file, not a folder.")};
    }
    StagedOutput output(path, kind, std::move(ownedName));
    if (!folder) {
        auto file = FileReplacement::begin(path);
        if (!file) {
            output.temporaryPath_.clear();
            // A temporary file there is another run's or cannot be cleared, and the reason
            // says what to do; otherwise the file could not be created at all.
            const bool taken = fs::exists(fs::symlink_status(path + ".tmp", error));
            return Failure{inQuotes(path) + " cannot be written" +
                           (taken ? ": " + file.reason() + "."
                                  : " (" + file.reason() +
                                        "): name a file in a folder that exists and that you "
                                        "may write to.")};
        }
        output.file_.emplace(std::move(*file));
        return output;
    }
    if (fs::exists(existing)) {
        if (Status replaceable = checkFolderToReplace(path); !replaceable) {
            output.temporaryPath_.clear();
            return Failure{replaceable.reason()};
        }
    }
    auto lock = takeTemporaryFolder(output.temporaryPath_, output.ownedName_);
    if (!lock) {
        output.temporaryPath_.clear();  // not ours to remove
        return Failure{lock.reason()};
    }
    output.folderLock_ = std::move(*lock);
    return output;
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : finalPath_(std::move(other.finalPath_)),
      temporaryPath_(std::move(other.temporaryPath_)),
      kind_(other.kind_),
      ownedName_(std::move(other.ownedName_)),
      file_(std::move(other.file_)),
      folderLock_(std::move(other.folderLock_)) {
    other.temporaryPath_.clear();
    other.file_.reset();
}

StagedOutput::~StagedOutput() {
    // An uncommitted file's FileReplacement removes it.
    if (temporaryPath_.empty() || kind_ == Kind::kFile) {
        return;
    }
    std::error_code ignored;
    removeFilesOfOurNames(temporaryPath_, ownedName_);
    fs::remove(temporaryPath_, ignored);
}

std::string StagedOutput::workPath() const {
    return kind_ == Kind::kFolder ? temporaryPath_ + "/" : temporaryPath_;
}

Status StagedOutput::write(std::span<const std::uint8_t> bytes) {
    if (!file_) {
        return Failure{"the output " + inQuotes(finalPath_) + " is not open for writing"};
    }
    return file_->write(bytes);
}

Result<std::uint64_t> StagedOutput::commit() {
    if (kind_ == Kind::kFolder) {
        return commitFolder();
    }
    if (!file_) {
        return Failure{"the output " + inQuotes(finalPath_) + " is not open for writing"};
    }
    // Measured while the file is still ours under its temporary name.
    const std::uint64_t bytes = regularFileSize(temporaryPath_).value_or(0);
    Status committed = file_->commit();
    file_.reset();
    temporaryPath_.clear();
    if (!committed) {
        return Failure{"cannot put " + inQuotes(finalPath_) + " in place: " + committed.reason()};
    }
    return bytes;
}

Result<std::uint64_t> StagedOutput::commitFolder() {
    if (Status marked = writeMarker(temporaryPath_, ownedName_); !marked) {
        return Failure{marked.reason()};
    }
    std::error_code error;
    if (fs::is_directory(finalPath_, error)) {
        // Checked again: files may have come since the output began.
        if (Status replaceable = checkFolderToReplace(finalPath_); !replaceable) {
            return Failure{replaceable.reason()};
        }
        removeListedFiles(finalPath_);
    }
    // A folder takes the place of an emptied folder in the same rename; one that is not empty
    // makes the rename fail and stays as it is.
    fs::rename(temporaryPath_, finalPath_, error);
    if (error) {
        return Failure{"cannot put " + inQuotes(finalPath_) + " in place: " + error.message()};
    }
    temporaryPath_.clear();
    folderLock_ = Descriptor();
    return std::uint64_t{0};
}

Status removeFileIfPresent(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) {
        return {};
    }
    if (fs::is_directory(status)) {
        return Failure{"it is a folder"};
    }
    if (!fs::remove(path, error) && error) {
        return Failure{error.message()};
    }
    return {};
}

}  // namespace platform
