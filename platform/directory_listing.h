// The entries directly inside one directory, in the one order all the programs share.
#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace platform {

struct DirectoryEntry {
    std::string name;  // bare file name, as on disk
    bool isDirectory = false;
};

// Lists the entries of `directory` (the empty text means the current directory), sorted
// ascending by name with letters compared without regard to case, ties broken by the exact
// name. The order decides which map is map i in every program. Fails, with the system's
// reason, when the directory cannot be read.
Result<std::vector<DirectoryEntry>> listDirectory(const std::string& directory);

// Succeeds when `path` names an existing folder (or a link to one); otherwise the reason, in
// words: "there is no such folder" or "it is not a folder".
Status checkDirectory(const std::string& path);

// The listing order: true when `left` comes before `right`.
bool comesBeforeInListing(const std::string& left, const std::string& right);

}  // namespace platform
