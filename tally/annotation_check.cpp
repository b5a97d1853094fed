#include "tally/annotation_check.h"

#include <algorithm>
#include <string_view>

#include "common/map_file_list.h"
#include "series/overlay_check.h"

namespace tally {
namespace {

// The part of a listed name after its prefix; list names always begin with the prefix.
std::string_view remainderAfter(std::string_view name, std::string_view prefix) {
    return name.substr(std::min(prefix.size(), name.size()));
}

}  // namespace

std::vector<std::string> findValidAnnotations(const std::string& directory,
                                              const std::vector<std::string>& mapNames,
                                              const std::vector<std::string>& annotationNames,
                                              std::int32_t width, std::int32_t height,
                                              std::vector<std::string>* leftOut) {
    std::vector<std::string> valid(mapNames.size());
    for (std::size_t i = 0; i < mapNames.size(); ++i) {
        const auto mapRemainder = remainderAfter(mapNames[i], common::kMapPrefix);
        auto match = std::find_if(
            annotationNames.begin(), annotationNames.end(), [&](const std::string& name) {
                return remainderAfter(name, common::kAnnotationPrefix) == mapRemainder;
            });
        if (match == annotationNames.end()) {
            continue;
        }
        auto overlay =
            series::loadOverlay(series::kAnnotationKind, directory + *match, width, height);
        if (overlay) {
            valid[i] = *match;
        } else if (leftOut != nullptr) {
            leftOut->push_back(overlay.reason());
        }
    }
    return valid;
}

}  // namespace tally
