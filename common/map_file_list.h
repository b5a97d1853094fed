// The input bitmaps of a directory: files whose names begin with a prefix ("[map]" or
// "[annotation]") and end with ".bmp" (or the endings set, such as ".tif" and ".tiff"), letters
// of both compared without regard to case.
//
// The list keeps the platform listing order (see platform/directory_listing.h), which is the
// series order: name i and name i + 1 form pair i in every program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace common {

inline constexpr const char* kMapPrefix = "[map]";
inline constexpr const char* kAnnotationPrefix = "[annotation]";
// Annotations are BMP pictures laid over the maps, whatever the maps' format.
inline constexpr const char* kAnnotationEnding = ".bmp";

class MapFileList {
  public:
    // The prefix of the next search; it is compared as written, so it must be lower case.
    void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    // The endings of the next search, in lower case; ".bmp" unless set.
    void setEndings(std::vector<std::string> endings) { endings_ = std::move(endings); }

    // Fills the list from the files directly in `directory`. The directory text is put in
    // front of nothing here; callers put it in front of a name to open the file. The empty
    // text means the current directory. Sub-directories are never listed. Fails, with the
    // reason, when the directory cannot be read; the list is then empty.
    platform::Status search(const std::string& directory);

    const std::vector<std::string>& names() const { return names_; }
    std::int32_t count() const { return static_cast<std::int32_t>(names_.size()); }

    // The name test: the first characters equal the prefix and the last ones an ending, both
    // after lowering A-Z.
    bool matches(const std::string& name) const;

  private:
    std::string prefix_ = kMapPrefix;
    std::vector<std::string> endings_ = {".bmp"};
    std::vector<std::string> names_;
};

}  // namespace common
