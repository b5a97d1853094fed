#include "platform/staged_output.h"

#include <filesystem>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

Result<StagedOutput> StagedOutput::begin(const std::string& finalPath, Kind kind) {
    StagedOutput output(withoutTrailingSeparators(finalPath), kind);
    std::error_code error;
    const fs::file_status existing = fs::status(output.finalPath_, error);
    const bool folder = kind == Kind::kFolder;
    if (fs::exists(existing) && fs::is_directory(existing) != folder) {
        return Failure{"\"" + output.finalPath_ + "\" exists and is " +
                       (folder ? "not a folder" : "a folder") + "!"};
    }
    fs::remove_all(output.temporaryPath_, error);
    if (folder && !fs::create_directory(output.temporaryPath_, error)) {
        return Failure{"cannot create the folder \"" + output.temporaryPath_ +
                       "\": " + error.message()};
    }
    return output;
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : finalPath_(std::move(other.finalPath_)),
      temporaryPath_(std::move(other.temporaryPath_)),
      kind_(other.kind_) {
    other.temporaryPath_.clear();
}

StagedOutput::~StagedOutput() {
    if (!temporaryPath_.empty()) {
        std::error_code ignored;
        fs::remove_all(temporaryPath_, ignored);
    }
}

std::string StagedOutput::workPath() const {
    return kind_ == Kind::kFolder ? temporaryPath_ + "/" : temporaryPath_;
}

Status StagedOutput::commit() {
    std::error_code error;
    const std::string aside = finalPath_ + ".old";
    const bool replaceFolder = kind_ == Kind::kFolder && fs::is_directory(finalPath_, error);
    if (replaceFolder) {
        fs::remove_all(aside, error);
        fs::rename(finalPath_, aside, error);
        if (error) {
            return Failure{"cannot move the earlier \"" + finalPath_ +
                           "\" aside: " + error.message()};
        }
    }
    fs::rename(temporaryPath_, finalPath_, error);
    if (error) {
        return Failure{"cannot put \"" + finalPath_ + "\" in place: " + error.message()};
    }
    temporaryPath_.clear();
    if (replaceFolder) {
        fs::remove_all(aside, error);
    }
    return {};
}

}  // namespace platform
