/*
 * Picks a directory's input files by name. search empties the list, reads the platform listing and
 * keeps, in listing order, each entry that is not a directory and that matches accepts.
 */
#include "common/map_file_list.h"

#include "platform/directory_listing.h"
#include "platform/text.h"

namespace common {
bool MapFileList::matches(const std::string& name) const {
    std::string head = platform::lowerAscii(name.substr(0, prefix_.size()));
    if (head != prefix_) {
        return false;
    }
    for (const auto& ending : endings_) {
        const std::size_t length = ending.size();
        // A name no longer than the ending is compared whole, so "bmp" fails against ".bmp" by its
        // length instead of being cut.
        if (platform::lowerAscii(name.size() > length ? name.substr(name.size() - length) : name) ==
            ending) {
            return true;
        }
    }
    return false;
}

platform::Status MapFileList::search(const std::string& directory) {
    // Emptied first, so a failed listing leaves no names from an earlier search.
    names_.clear();
    auto entries = platform::listDirectory(directory);
    if (!entries) {
        return platform::Failure{entries.reason()};
    }
    for (const auto& entry : *entries) {
        if (!entry.isDirectory && matches(entry.name)) {
            names_.push_back(entry.name);
        }
    }
    return {};
}

}  // namespace common
