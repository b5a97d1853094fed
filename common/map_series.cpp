#include "common/map_series.h"

#include <string_view>

#include "common/map_file_list.h"
#include "common/sequence_file.h"

namespace common {
namespace {

// The name after its prefix; the file search guarantees the prefix, the guard keeps a shorter
// name from being cut past its end.
std::string_view remainderAfter(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() ? name.substr(prefix.size()) : std::string_view{};
}

platform::Result<std::vector<std::string>> filesWithPrefix(const std::string& directoryPrefix,
                                                           const char* prefix) {
    MapFileList list;
    list.setPrefix(prefix);
    if (platform::Status searched = list.search(directoryPrefix); !searched) {
        return platform::Failure{searched.reason()};
    }
    return list.names();
}

}  // namespace

platform::Result<MapSeries> MapSeries::inFolder(const std::string& folder) {
    MapSeries series;
    series.folder_ = folder;
    series.directoryPrefix_ = folder;
    if (!folder.empty() && !folder.ends_with('/')) {
        series.directoryPrefix_ += '/';
    }
    auto maps = filesWithPrefix(series.directoryPrefix_, kMapPrefix);
    if (!maps) {
        return platform::Failure{maps.reason()};
    }
    auto annotations = filesWithPrefix(series.directoryPrefix_, kAnnotationPrefix);
    if (!annotations) {
        return platform::Failure{annotations.reason()};
    }
    series.mapNames_ = std::move(*maps);
    series.annotationNames_ = std::move(*annotations);
    series.pairAnnotations();
    return series;
}

void MapSeries::pairAnnotations() {
    annotationOfMap_.assign(mapNames_.size(), "");
    for (std::size_t i = 0; i < mapNames_.size(); ++i) {
        const std::string_view mapRest = remainderAfter(mapNames_[i], kMapPrefix);
        for (const auto& annotation : annotationNames_) {
            if (remainderAfter(annotation, kAnnotationPrefix) == mapRest) {
                annotationOfMap_[i] = annotation;
                break;
            }
        }
    }
}

std::string MapSeries::annotationPath(std::int32_t map) const {
    const std::string& name = annotationName(map);
    return name.empty() ? "" : pathOf(name);
}

std::string MapSeries::mapLabel(std::int32_t map) const {
    const std::string& name = mapName(map);
    const std::size_t prefix = std::string_view(kMapPrefix).size();
    const std::size_t ending = std::string_view(".bmp").size();
    return name.size() >= prefix + ending ? name.substr(prefix, name.size() - prefix - ending)
                                          : name;
}

std::string MapSeries::dataPath() const {
    return pathOf(kSequenceFileName);
}

platform::Result<PictureSize> MapSeries::mapSize(std::int32_t map) const {
    return readBmpSize(mapPath(map));
}

platform::Status MapSeries::loadMap(std::int32_t map, RasterImage& image) const {
    return loadBmp(mapPath(map), image);
}

platform::Status MapSeries::readMapBands(std::int32_t map,
                                         const std::function<platform::Status(PictureSize)>& begin,
                                         const BandReceiver& band) const {
    auto bmp = BmpFile::open(mapPath(map));
    if (!bmp) {
        return platform::Failure{bmp.reason()};
    }
    if (platform::Status begun = begin(bmp->size()); !begun) {
        return begun;
    }
    return bmp->readBands(band);
}

}  // namespace common
