// Where a series lies, as the person named it on the command line: a folder (or one raster file
// that holds every map as a band), or the map files themselves, named one by one.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace common {

class SeriesPlace {
  public:
    // A folder as a directory prefix (empty for the current one), or a raster file of bands.
    explicit SeriesPlace(std::string folder) : folder_(std::move(folder)) {}

    // Two or more map files, as given; common::MapSeries puts them in series order.
    static SeriesPlace ofMapFiles(std::vector<std::string> paths) {
        SeriesPlace place("");
        place.mapFiles_ = std::move(paths);
        return place;
    }

    const std::string& folder() const { return folder_; }
    // The maps named one by one; empty for a folder or a file of bands.
    const std::vector<std::string>& mapFiles() const { return mapFiles_; }

  private:
    std::string folder_;
    std::vector<std::string> mapFiles_;
};

}  // namespace common
