// A map stored as a BMP picture: its colours are its classes, and it does not say where it lies.
#include <memory>

#include "common/bmp_file.h"
#include "common/map_reader.h"

namespace common {
namespace {

// Every read passes straight to the BmpFile it owns; only georeference and classBand are answered
// here.
class BmpMapReader final : public MapReader {
  public:
    explicit BmpMapReader(BmpFile file) : file_(std::move(file)) {}

    PictureSize size() const override { return file_.size(); }
    // A BMP holds neither a placement nor a band of classes, so both answers are always empty and
    // callers must cope without them.
    std::optional<platform::Georeference> georeference() const override { return {}; }
    std::optional<platform::RasterBandInfo> classBand() const override { return {}; }
    platform::Status readBands(const BandReceiver& band) const override {
        return file_.readBands(band);
    }
    platform::Status readRowRange(std::int32_t bottomRow, std::int32_t rowCount,
                                  const BandReceiver& band) const override {
        return file_.readRowRange(bottomRow, rowCount, band);
    }
    platform::Status load(RasterImage& image) const override { return file_.load(image); }

  private:
    BmpFile file_;
};

}  // namespace

platform::Result<std::unique_ptr<MapReader>> openBmpMap(const std::string& path) {
    auto file = BmpFile::open(path);
    // A file that fails to open passes its reason on unchanged, so the caller sees why it was
    // refused.
    if (!file) {
        return platform::Failure{file.reason()};
    }
    // The reader is wrapped as the base type MapReader, which is what the Result holds.
    return std::unique_ptr<MapReader>(std::make_unique<BmpMapReader>(std::move(*file)));
}

}  // namespace common
