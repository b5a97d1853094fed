// How two paths a user named relate on disk, compared by their real places (links followed,
// "." and ".." resolved) rather than by their spelling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// True when `path` is `folder` itself or lies anywhere inside it. Either may not exist yet;
// the existing part of each is resolved.
bool isSameOrInside(const std::string& path, const std::string& folder);

// True when both paths exist and name the same file or folder.
bool isSameFile(const std::string& first, const std::string& second);

// True when something (a file, a folder, a link to either) is at `path`.
bool exists(const std::string& path);

// True when `path` itself is a symbolic link, wherever it points, even nowhere.
bool isSymbolicLink(const std::string& path);

// True when `path` exists and is a folder (or a link to one).
bool isFolder(const std::string& path);

// The size of the regular file at `path`, when there is one.
std::optional<std::uint64_t> regularFileSize(const std::string& path);

}  // namespace platform
