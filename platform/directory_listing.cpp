/*
 * Checks that a path names a folder and lists a folder's entries in listing order. listDirectory
 * reads each entry's name and folder flag through std::filesystem, stops at the first read error,
 * and sorts the names with comesBeforeInListing.
 */
#include "platform/directory_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/text.h"

namespace platform {
// Orders names by ASCII letters ignoring case; names equal that way fall back to byte order, so
// the order is total and repeatable. Example: "a" comes before "B" since 'a' < 'b', and "Ab"
// before "ab" since 'A' (65) < 'a' (97).
bool comesBeforeInListing(const std::string& left, const std::string& right) {
    auto caseless = [](char a, char b) {
        return static_cast<unsigned char>(lowerAscii(a)) <
               static_cast<unsigned char>(lowerAscii(b));
    };
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                     caseless)) {
        return true;
    }
    if (std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end(),
                                     caseless)) {
        return false;
    }
    return left < right;
}

Status checkDirectory(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw; a path whose status cannot be read counts as
    // missing.
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return Failure{"there is no such folder"};
    }
    if (!std::filesystem::is_directory(status)) {
        return Failure{"it is not a folder"};
    }
    return {};
}

Result<std::vector<DirectoryEntry>> listDirectory(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<DirectoryEntry> entries;
    std::error_code error;
    // An empty path lists the current folder.
    fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // When the type cannot be read, is_directory gives false and the entry is listed as a
        // file.
        bool isDirectory = it->is_directory(typeError);
        entries.push_back({it->path().filename().string(), isDirectory});
    }
    // On an error the entries already read are dropped and only the reason is returned.
    if (error) {
        return Failure{"the folder cannot be read: " + error.message()};
    }
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return comesBeforeInListing(a.name, b.name);
    });
    return entries;
}

}  // namespace platform
