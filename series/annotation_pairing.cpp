#include "series/annotation_pairing.h"

#include <string_view>

#include "common/map_file_list.h"

namespace series {
namespace {

// The name after its prefix; the file search guarantees the prefix, the guard keeps a shorter
// name from being cut past its end.
std::string_view remainderAfter(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() ? name.substr(prefix.size()) : std::string_view{};
}

}  // namespace

std::vector<std::string> pairAnnotations(const std::vector<std::string>& mapNames,
                                         const std::vector<std::string>& annotationNames) {
    std::vector<std::string> paired(mapNames.size());
    for (std::size_t i = 0; i < mapNames.size(); ++i) {
        std::string_view mapRest = remainderAfter(mapNames[i], common::kMapPrefix);
        for (const auto& annotation : annotationNames) {
            if (remainderAfter(annotation, common::kAnnotationPrefix) == mapRest) {
                paired[i] = annotation;
                break;
            }
        }
    }
    return paired;
}

}  // namespace series
