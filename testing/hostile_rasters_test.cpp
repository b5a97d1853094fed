// Rasters that are not what their names say, or more than a map may be, run through the four
// programs: each stops at once with the reason, and none reads, waits for or reveals a file it
// was not given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "testing/every_program.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace {

using testing_support::everyProgram;
using testing_support::Program;
using testing_support::TemporaryDirectory;

// lens would open its window once the series passes; without a display it ends instead.
testing_support::WatchedRun run(const Program& program, const std::filesystem::path& directory,
                                const std::vector<std::string>& words) {
    testing_support::RunOptions options;
    options.arguments = program.leadingWords;
    options.arguments.insert(options.arguments.end(), words.begin(), words.end());
    options.environment["SDL_VIDEODRIVER"] = "maploom-no-display";
    options.environment["DISPLAY"] = std::nullopt;
    options.environment["WAYLAND_DISPLAY"] = std::nullopt;
    return testing_support::runProgramWith(program.executable, directory, options);
}

void writeSmallMap(const TemporaryDirectory& folder, const std::string& name) {
    testing_support::writeGeoTiff(folder.file(name), 3, 2, {{1, 1, 2, 2, 1, 1}});
}

void makePipe(const TemporaryDirectory& folder, const std::string& name) {
    ASSERT_EQ(::mkfifo(folder.file(name).c_str(), 0600), 0);
}

// The data weaver writes for two maps alike: one pair in which no pixel changes, which fits
// maps of any size. lens and reel read the data before the maps, so the maps' turn comes only
// with data beside them.
std::vector<std::uint8_t> dataOfAnUnchangedPair() {
    TemporaryDirectory folder;
    writeSmallMap(folder, "[map]1.tif");
    writeSmallMap(folder, "[map]2.tif");
    const auto woven = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path());
    EXPECT_EQ(woven.exitStatus, common::kExitComplete) << woven.output;
    return testing_support::readBytes(folder.file("SequenceMap.dat"));
}

constexpr const char* kSecret = "SECRET-of-another-file";

// VRT XML under a map's name, whose raw band would show the bytes of "secret.txt" as classes.
void writeRawBandMap(const TemporaryDirectory& folder, const std::string& name) {
    const std::string secret = kSecret;
    testing_support::writeBytes(folder.file("secret.txt"), {secret.begin(), secret.end()});
    const std::string vrt =
        "<VRTDataset rasterXSize=\"3\" rasterYSize=\"2\">"
        "<VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">"
        "<SourceFilename relativeToVRT=\"1\">secret.txt</SourceFilename>"
        "<ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>3</LineOffset>"
        "</VRTRasterBand></VRTDataset>";
    testing_support::writeBytes(folder.file(name), {vrt.begin(), vrt.end()});
}

TEST(HostileRasters, EveryProgramStopsAtOnceWithTheReason) {
    const struct {
        const char* what;
        std::function<void(const TemporaryDirectory&)> make;
        std::vector<std::string> words;  // the series named; none for the current folder
        std::string reason;
    } cases[] = {
        {"a folder of maps of more than 2^31 pixels",
         [](const TemporaryDirectory& folder) {
             for (const char* name : {"[map]1.tif", "[map]2.tif"}) {
                 testing_support::writeEmptyGeoTiff(folder.file(name), 65536, 32769);
             }
         },
         {},
         "The picture is too large: 65536 x 32769 pixels, more than the 2147483648 pixels "
         "(2^31) a map may have."},
        {"a file of bands of more than 2^31 pixels",
         [](const TemporaryDirectory& folder) {
             testing_support::writeEmptyGeoTiff(folder.file("big.tif"), 65536, 32769, 2);
         },
         {"big.tif"},
         "The picture is too large: 65536 x 32769 pixels"},
        {"a named pipe among the maps of a folder",
         [](const TemporaryDirectory& folder) {
             writeSmallMap(folder, "[map]1.tif");
             makePipe(folder, "[map]2.tif");
         },
         {},
         "Not a regular file."},
        {"a named pipe given as a file of bands",
         [](const TemporaryDirectory& folder) { makePipe(folder, "bands.tif"); },
         {"bands.tif"},
         "The maps in \"bands.tif\" cannot be read!\n   Not a regular file."},
        {"a named pipe named as a VRT mosaic",
         [](const TemporaryDirectory& folder) {
             writeSmallMap(folder, "one.tif");
             makePipe(folder, "two.vrt");
         },
         {"one.tif", "two.vrt"},
         "\"two.vrt\": not a regular file"},
        {"VRT XML named as a GeoTIFF map",
         [](const TemporaryDirectory& folder) {
             writeSmallMap(folder, "[map]1.tif");
             writeRawBandMap(folder, "[map]2.tif");
         },
         {},
         "It is not a TIFF file."},
    };
    const std::vector<std::uint8_t> data = dataOfAnUnchangedPair();
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        c.make(folder);
        if (c.words.empty()) {
            testing_support::writeBytes(folder.file("SequenceMap.dat"), data);
        }
        for (const Program& program : everyProgram()) {
            SCOPED_TRACE(std::string(c.what) + ", " + program.name);
            const auto refused = run(program, folder.path(), c.words);
            EXPECT_EQ(refused.exitStatus, common::kExitStopped) << refused.output;
            EXPECT_NE(refused.output.find(c.reason), std::string::npos) << refused.output;
            EXPECT_EQ(refused.output.find(kSecret), std::string::npos) << refused.output;
            EXPECT_FALSE(std::filesystem::exists(folder.path() / "film.gif"));
        }
    }
}

}  // namespace
