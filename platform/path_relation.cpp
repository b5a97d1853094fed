/*
 * Answers questions about paths on disk through std::filesystem, always with an error_code so no
 * call throws; an error turns into false or no value.
 */
#include "platform/path_relation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

// The absolute path with links, "." and ".." resolved as far as the path exists, and no
// trailing separator.
fs::path realPath(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path.empty() ? "." : path, error);
    fs::path real = fs::weakly_canonical(absolute, error);
    if (error) {
        // When resolving fails, the path is only normalised by its spelling, with links left
        // unresolved.
        real = absolute.lexically_normal();
    }
    // A trailing separator leaves an empty last component, so "/a/b/" becomes "/a/b" while "/"
    // stays as it is.
    if (!real.has_filename() && real.has_parent_path() && real != real.root_path()) {
        real = real.parent_path();
    }
    return real;
}

}  // namespace

bool isSameOrInside(const std::string& path, const std::string& folder) {
    const fs::path inner = realPath(path);
    const fs::path outer = realPath(folder);
    // Components are compared, not characters: "/a/b" is inside "/a", but "/ab" is not.
    auto [outerEnd, innerEnd] =
        std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outerEnd == outer.end();
}

bool isSameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool isSymbolicLink(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow the link, so a link that points nowhere still counts.
    return fs::is_symlink(fs::symlink_status(path, error));
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? std::nullopt : std::optional<std::uint64_t>(size);
}

}  // namespace platform
