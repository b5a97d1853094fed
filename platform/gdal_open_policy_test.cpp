// Which files GdalRaster opens, and what a file can make GDAL reach: a raster opens only by the
// driver its name allows, a VRT only with local GeoTIFF sources, and nothing that is no regular
// file gets to GDAL. Hostile files are drawn in the test as the text they hold.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdal_raster.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace platform {
namespace {

using testing_support::TemporaryDirectory;

// A TCP port on 127.0.0.1 that accepts connections and answers none: a request GDAL sends
// shows as a connection waiting to be accepted.
class LocalListener {
  public:
    LocalListener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_, 16) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no local port to listen on";
        }
        port_ = ntohs(address.sin_port);
    }
    ~LocalListener() { ::close(socket_); }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    std::string url(const std::string& file) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + file;
    }
    bool wasReached() const {
        pollfd waiting{socket_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

  private:
    int socket_ = -1;
    int port_ = 0;
};

// The driver the map formats choose for a name here: a ".vrt" is a VRT, the rest TIFFs.
RasterFormat formatOf(std::string_view name) {
    return name.ends_with(".vrt") ? RasterFormat::kVrt : RasterFormat::kTiff;
}

std::string sourceVrt(const std::string& sourceElement) {
    return "<VRTDataset rasterXSize=\"4\" rasterYSize=\"1\">\n"
           "  <VRTRasterBand dataType=\"Byte\" band=\"1\">\n"
           "    <SimpleSource>" +
           sourceElement +
           "<SourceBand>1</SourceBand></SimpleSource>\n"
           "  </VRTRasterBand>\n"
           "</VRTDataset>\n";
}

std::string sourceVrtOf(const std::string& source) {
    return sourceVrt("<SourceFilename>" + source + "</SourceFilename>");
}

// A raw band shows the bytes of any file as pixels: "secret.txt" would become classes.
const std::string kRawVrt =
    "<VRTDataset rasterXSize=\"6\" rasterYSize=\"1\">\n"
    "  <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
    "    <SourceFilename relativeToVRT=\"1\">secret.txt</SourceFilename>\n"
    "    <ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>6</LineOffset>\n"
    "  </VRTRasterBand>\n"
    "</VRTDataset>\n";

void writeText(const TemporaryDirectory& folder, const std::string& name, const std::string& text) {
    testing_support::writeBytes(folder.file(name), {text.begin(), text.end()});
}

class GdalOpenPolicy : public ::testing::Test {
  protected:
    void SetUp() override {
        // A request that did go out gives up soon instead of waiting for an answer.
        ::setenv("GDAL_HTTP_TIMEOUT", "2", 1);
        testing_support::writeGeoTiff(folder_.file("tile.tif"), 4, 1, {{1, 2, 3, 4}});
        writeText(folder_, "secret.txt", "SECRET");
    }

    TemporaryDirectory folder_;
    LocalListener listener_;
};

// A file whose bytes are not those of the format asked for opens as nothing else, and a VRT
// that would read any file's bytes, run code or fetch from a host is refused before GDAL opens
// it; no request reaches the listener.
TEST_F(GdalOpenPolicy, OpensAFileOnlyAsItsFormatAndAVrtOnlyOfLocalGeoTiffs) {
    const struct {
        std::string name;  // a ".tif" is opened as a TIFF, a ".vrt" as a VRT
        std::string text;
        std::string reason;
    } cases[] = {
        {"[map]raw.tif", kRawVrt, "it is not a TIFF file"},
        {"raw.vrt", kRawVrt, "it holds a raw band, which would read the bytes of any file"},
        {"curl.vrt", sourceVrtOf("/vsicurl/" + listener_.url("tile.tif")),
         "a path of GDAL's virtual file systems is no local file"},
        {"streaming.vrt", sourceVrtOf("/vsicurl_streaming/" + listener_.url("tile.tif")),
         "a path of GDAL's virtual file systems is no local file"},
        {"zip.vrt", sourceVrtOf("/vsizip/" + folder_.file("tiles.zip") + "/tile.tif"),
         "a path of GDAL's virtual file systems is no local file"},
        {"http.vrt", sourceVrtOf(listener_.url("tile.tif")), "No such file or directory"},
        {"memory.vrt", sourceVrtOf("MEM:::DATAPOINTER=0x1000,PIXELS=4,LINES=1"),
         "No such file or directory"},
        {"secret.vrt", sourceVrt("<SourceFilename relativeToVRT=\"1\">secret.txt</SourceFilename>"),
         "it is not a TIFF file"},
        {"nested.vrt", sourceVrt("<SourceFilename relativeToVRT=\"1\">raw.vrt</SourceFilename>"),
         "it is not a TIFF file"},
        {"derived.vrt",
         "<VRTDataset rasterXSize=\"1\" rasterYSize=\"1\"><VRTRasterBand dataType=\"Byte\" "
         "band=\"1\" subClass=\"VRTDerivedRasterBand\"><PixelFunctionLanguage>Python"
         "</PixelFunctionLanguage></VRTRasterBand></VRTDataset>",
         "it holds a VRTDerivedRasterBand"},
    };
    for (const auto& c : cases) {
        writeText(folder_, c.name, c.text);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto raster = GdalRaster::open(folder_.file(c.name), formatOf(c.name));
        ASSERT_FALSE(raster) << "opened with " << raster->bandCount() << " bands";
        EXPECT_NE(raster.reason().find(c.reason), std::string::npos) << raster.reason();
    }
    EXPECT_FALSE(listener_.wasReached());

    // A mosaic of local GeoTIFF files opens and reads them.
    writeText(folder_, "mosaic.vrt",
              sourceVrt("<SourceFilename relativeToVRT=\"1\">tile.tif</SourceFilename>"));
    auto mosaic = GdalRaster::open(folder_.file("mosaic.vrt"), RasterFormat::kVrt);
    ASSERT_TRUE(mosaic) << mosaic.reason();
    std::vector<std::int32_t> values(4);
    ASSERT_TRUE(mosaic->readValues(0, 0, 1, values));
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// A named pipe or a device named like a raster, or beside it under its name, is refused at
// once: GDAL's open would wait for a writer for ever.
TEST_F(GdalOpenPolicy, RefusesWhatIsNoRegularFileWithoutWaiting) {
    for (const char* name : {"pipe.tif", "pipe.vrt"}) {
        ASSERT_EQ(::mkfifo(folder_.file(name).c_str(), 0600), 0);
        auto raster = GdalRaster::open(folder_.file(name), formatOf(name));
        ASSERT_FALSE(raster);
        EXPECT_EQ(raster.reason(), "not a regular file");
    }
    writeText(folder_, "pipe-source.vrt",
              sourceVrt("<SourceFilename relativeToVRT=\"1\">pipe.tif</SourceFilename>"));
    auto mosaic = GdalRaster::open(folder_.file("pipe-source.vrt"), RasterFormat::kVrt);
    ASSERT_FALSE(mosaic);
    EXPECT_NE(mosaic.reason().find("not a regular file"), std::string::npos) << mosaic.reason();

    // GDAL reads a raster's colour table from the ".aux.xml" beside it: a pipe there would
    // hang it too, for the raster itself and for a mosaic of it.
    ASSERT_EQ(::mkfifo(folder_.file("tile.tif.aux.xml").c_str(), 0600), 0);
    writeText(folder_, "tiles.vrt",
              sourceVrt("<SourceFilename relativeToVRT=\"1\">tile.tif</SourceFilename>"));
    for (const char* name : {"tile.tif", "tiles.vrt"}) {
        auto raster = GdalRaster::open(folder_.file(name), formatOf(name));
        ASSERT_FALSE(raster) << name;
        EXPECT_NE(raster.reason().find("tile.tif.aux.xml\" beside it, which GDAL may read with "
                                       "it, is not a regular file"),
                  std::string::npos)
            << raster.reason();
    }
}

}  // namespace
}  // namespace platform
