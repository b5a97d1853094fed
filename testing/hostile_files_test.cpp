// Files a user's GIS or a failed copy may leave in a series folder, run through the real
// programs. Every case ends with the program's message, the banner and its exit status; no
// program crashes, hangs or changes a file it found (weaver keeps the earlier
// "SequenceMap.dat" when it stops).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/console_report.h"
#include "common/sequence_file.h"
#include "testing/test_support.h"

namespace {

using testing_support::RunOptions;
using testing_support::TemporaryDirectory;
using testing_support::WatchedRun;
using Bytes = std::vector<std::uint8_t>;

const std::vector<std::string> kMapNames = {"[map]1990.bmp", "[map]2000.bmp", "[map]2010.bmp"};

// 6 x 4 maps: pair 0 grows class b and opens a new patch of c; pair 1 grows c along the top.
const std::vector<std::vector<std::string>> kMapRows = {
    {"aaaaaa", "abbbaa", "abbbaa", "aaaaaa"},
    {"aaaaaa", "abbbba", "abbbaa", "aaacaa"},
    {"cccaaa", "abbbba", "aabbaa", "aaacaa"},
};
constexpr std::int32_t kWidth = 6;
constexpr std::int32_t kHeight = 4;

constexpr int kComplete = common::kExitComplete;
constexpr int kStop = common::kExitStopped;

// lens would open its window once the data passes; the tests keep to its console phase by
// giving it a video driver that does not exist, so it never waits for a user.
RunOptions lensOptions() {
    RunOptions options;
    options.environment["SDL_VIDEODRIVER"] = "maploom-no-display";
    options.environment["DISPLAY"] = std::nullopt;
    options.environment["WAYLAND_DISPLAY"] = std::nullopt;
    return options;
}

Bytes mapBytes(std::size_t map) {
    return testing_support::bmpBytes(testing_support::mapFromText(kMapRows[map]));
}

void put32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    common::storeLittleEndian32(value, &bytes.at(offset + 3) - 3);
}

void put16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    common::storeLittleEndian16(value, &bytes.at(offset + 1) - 1);
}

// Map 2 of the series with one header field replaced (offsets of the BMP headers).
enum class Field {
    kDataOffset = 10,
    kInfoSize = 14,
    kWidth = 18,
    kHeight = 22,
    kDepth = 28,
    kCompression = 30
};

Bytes lastMapWith(Field field, std::uint32_t value) {
    Bytes bytes = mapBytes(2);
    if (field == Field::kDepth) {
        put16(bytes, static_cast<std::size_t>(field), static_cast<std::uint16_t>(value));
    } else {
        put32(bytes, static_cast<std::size_t>(field), value);
    }
    return bytes;
}

Bytes lastMapCut(std::size_t length) {
    Bytes bytes = mapBytes(2);
    bytes.resize(length);
    return bytes;
}

Bytes textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A folder holding the series and the "SequenceMap.dat" weaver wrote for it.
class HostileFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kMapNames.size(); ++i) {
            testing_support::writeBytes(folder_.file(kMapNames[i]), mapBytes(i));
        }
        WatchedRun run = runProgram(WEAVER_EXECUTABLE);
        ASSERT_EQ(run.exitStatus, kComplete) << run.output;
        sequenceBytes_ = testing_support::readBytes(folder_.file(common::kSequenceFileName));
        ASSERT_FALSE(sequenceBytes_.empty());
    }

    WatchedRun runProgram(const std::string& executable, const RunOptions& options = {}) {
        return testing_support::runProgramWith(executable, folder_.path(), options);
    }

    // Runs `executable` and checks that it ends in order: `message` in its output, the banner
    // after it, exit status `status`, and the folder exactly as it was before.
    void expectOrderlyEnd(const std::string& executable, const std::string& message, int status,
                          const RunOptions& options = {}) {
        const auto before = testing_support::folderContents(folder_.path());
        const WatchedRun run = runProgram(executable, options);
        const std::string program = std::filesystem::path(executable).filename().string();
        EXPECT_EQ(run.endingSignal, 0) << program << " was killed:\n" << run.output;
        EXPECT_EQ(run.exitStatus, status) << program << ":\n" << run.output;
        const std::size_t at = run.output.find(message);
        EXPECT_NE(at, std::string::npos) << program << " does not say " << message << ":\n"
                                         << run.output;
        EXPECT_NE(run.output.find(common::aboutBanner(), at == std::string::npos ? 0 : at),
                  std::string::npos)
            << program << " ends without its banner:\n"
            << run.output;
        EXPECT_EQ(testing_support::folderContents(folder_.path()), before)
            << program << " changed, removed or left a file";
    }

    void writeFile(const std::string& name, const Bytes& bytes) {
        testing_support::writeBytes(folder_.file(name), bytes);
    }

    TemporaryDirectory folder_;
    Bytes sequenceBytes_;
};

// ---- map bitmaps ------------------------------------------------------------------------

// What each program says about a spoiled last map; all three read maps with one decoder.
struct MapCase {
    const char* what;
    Bytes bytes;
    const char* weaverSays;
    const char* tallySays;
    const char* lensSays;
};

// Every program checks the maps' headers before it reads a pixel, with the checker's message.
// weaver names the map as the target of the pair that first loads it; tally and lens name any
// map they cannot read as a source map.
constexpr const char* kWeaverUnreadable = "Target Map \"[map]2010.bmp\" Error!";
constexpr const char* kTallyUnreadable = "Source Map \"[map]2010.bmp\" Error!";
constexpr const char* kLensUnreadable = kTallyUnreadable;

std::vector<MapCase> spoiledMaps() {
    return {
        {"empty file", {}, kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"10 bytes", lastMapCut(10), kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"headers only", lastMapCut(54), kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"pixel data cut short", lastMapCut(mapBytes(2).size() - 5), kWeaverUnreadable,
         kTallyUnreadable, kLensUnreadable},
        {"not a bitmap",
         textBytes("GIF89a this is not a BMP at all, but it is long enough "
                   "to hold every header field a reader looks at"),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        // A picture without pixels is no map, to any of the programs.
        {"width 0", lastMapWith(Field::kWidth, 0), kWeaverUnreadable, kTallyUnreadable,
         kLensUnreadable},
        {"height 0", lastMapWith(Field::kHeight, 0), kWeaverUnreadable, kTallyUnreadable,
         kLensUnreadable},
        {"width 0, height 2^31 - 1",
         [] {
             Bytes b = lastMapWith(Field::kWidth, 0);
             put32(b, 22, 0x7FFFFFFF);
             return b;
         }(),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"100000 x 100000 pixels",
         [] {
             Bytes b = lastMapWith(Field::kWidth, 100000);
             put32(b, 22, 100000);
             return b;
         }(),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"65536 x 65536 pixels: the product wraps to 0 in 32 bits",
         [] {
             Bytes b = lastMapWith(Field::kWidth, 65536);
             put32(b, 22, 65536);
             return b;
         }(),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"46341 x 46341 pixels: the product passes 2^31",
         [] {
             Bytes b = lastMapWith(Field::kWidth, 46341);
             put32(b, 22, 46341);
             return b;
         }(),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"width 2^31 - 1: the row size overflows 32 bits", lastMapWith(Field::kWidth, 0x7FFFFFFF),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"negative width", lastMapWith(Field::kWidth, static_cast<std::uint32_t>(-6)),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"height -2^31, whose magnitude has no 32-bit value",
         lastMapWith(Field::kHeight, 0x80000000), kWeaverUnreadable, kTallyUnreadable,
         kLensUnreadable},
        {"depth 0", lastMapWith(Field::kDepth, 0), kWeaverUnreadable, kTallyUnreadable,
         kLensUnreadable},
        {"depth 7", lastMapWith(Field::kDepth, 7), kWeaverUnreadable, kTallyUnreadable,
         kLensUnreadable},
        {"depth 64", lastMapWith(Field::kDepth, 64), kWeaverUnreadable, kTallyUnreadable,
         kLensUnreadable},
        {"depth 65535", lastMapWith(Field::kDepth, 65535), kWeaverUnreadable, kTallyUnreadable,
         kLensUnreadable},
        {"compression 99", lastMapWith(Field::kCompression, 99), kWeaverUnreadable,
         kTallyUnreadable, kLensUnreadable},
        {"JPEG compression", lastMapWith(Field::kCompression, 4), kWeaverUnreadable,
         kTallyUnreadable, kLensUnreadable},
        {"run lengths on 24 bits", lastMapWith(Field::kCompression, 1), kWeaverUnreadable,
         kTallyUnreadable, kLensUnreadable},
        {"pixel data offset past the end", lastMapWith(Field::kDataOffset, 0xFFFFFF00),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"pixel data offset one byte too far", lastMapWith(Field::kDataOffset, 55),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
        {"info header of 2^32 - 1 bytes", lastMapWith(Field::kInfoSize, 0xFFFFFFFF),
         kWeaverUnreadable, kTallyUnreadable, kLensUnreadable},
    };
}

TEST_F(HostileFilesTest, EveryProgramRefusesASpoiledMapAndKeepsTheEarlierData) {
    for (const MapCase& spoiled : spoiledMaps()) {
        SCOPED_TRACE(spoiled.what);
        writeFile(kMapNames[2], spoiled.bytes);
        expectOrderlyEnd(WEAVER_EXECUTABLE, spoiled.weaverSays, kStop);
        expectOrderlyEnd(TALLY_EXECUTABLE, spoiled.tallySays, kStop);
        expectOrderlyEnd(LENS_EXECUTABLE, spoiled.lensSays, kStop, lensOptions());
    }
}

// Each program names the map it cannot read and, on the next line, why: the same reason from
// the same decoder, whether the program reads the map's headers or its pixels.
TEST_F(HostileFilesTest, EveryProgramSaysWhyItCannotReadAMap) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"65536 x 32769 pixels",
         [] {
             Bytes b = lastMapWith(Field::kWidth, 65536);
             put32(b, static_cast<std::size_t>(Field::kHeight), 32769);
             return b;
         }(),
         "The picture is too large: 65536 x 32769 pixels, more than the 2147483648 pixels (2^31) "
         "a map may have."},
        {"5 bytes of its rows missing", lastMapCut(mapBytes(2).size() - 5),
         "The file is truncated at byte 129: its pixel rows end at byte 134."},
        {"JPEG compression", lastMapWith(Field::kCompression, 4),
         "The compression 4 (JPEG, PNG or unknown) is not supported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(kMapNames[2], c.bytes);
        const std::string why = std::string("\n   ") + c.reason + "\n";
        expectOrderlyEnd(WEAVER_EXECUTABLE, kWeaverUnreadable + why, kStop);
        expectOrderlyEnd(TALLY_EXECUTABLE, kTallyUnreadable + why, kStop);
        expectOrderlyEnd(LENS_EXECUTABLE, kLensUnreadable + why, kStop, lensOptions());
        const WatchedRun film = testing_support::runProgramWith(REEL_EXECUTABLE, folder_.path(),
                                                                {.arguments = {"film.gif"}});
        EXPECT_NE(film.output.find(kLensUnreadable + why), std::string::npos) << film.output;
        EXPECT_FALSE(std::filesystem::exists(folder_.file("film.gif")));
    }
}

// The same picture in other BMP variants decodes to the same pixels, so the earlier
// "SequenceMap.dat" still fits (and weaver writes it again byte for byte).
struct VariantCase {
    const char* what;
    testing_support::BmpOptions options;
};

TEST_F(HostileFilesTest, AVariantOfTheSamePictureFitsTheEarlierData) {
    const WatchedRun reference = runProgram(LENS_EXECUTABLE, lensOptions());
    using testing_support::BmpStorage;
    const std::vector<VariantCase> variants = {
        {"32 bits", {.bitCount = 32}},
        {"8 bits with a palette", {.bitCount = 8}},
        {"4 bits with a palette", {.bitCount = 4}},
        {"8-bit runs", {.bitCount = 8, .storage = BmpStorage::kRunLength}},
        {"4-bit stretches", {.bitCount = 4, .storage = BmpStorage::kRunLengthStretch}},
        {"124-byte info header", {.infoHeaderSize = 124}},
        {"OS/2 header", {.infoHeaderSize = 12}},
        {"gap before the pixel data", {.gapBytes = 10}},
        {"rows from the top", {.topDown = true}},
    };
    for (const VariantCase& variant : variants) {
        SCOPED_TRACE(variant.what);
        writeFile(kMapNames[2], testing_support::bmpBytes(testing_support::mapFromText(kMapRows[2]),
                                                          variant.options));
        expectOrderlyEnd(WEAVER_EXECUTABLE, "The sequence maps have been stored", kComplete);
        expectOrderlyEnd(TALLY_EXECUTABLE, "There are 0 valid annotation file(s)", kComplete);
        expectOrderlyEnd(LENS_EXECUTABLE,
                         "Reading sequence map data and preparing for displaying...\n"
                         "   - OK - Cost time: ",
                         reference.exitStatus, lensOptions());
    }
}

// A stack size larger than the address space keeps every new thread from starting, on any
// machine. The programs that read maps on helper threads read them on their own; weaver, whose
// threads order together, stops in order, also when some of its threads started: no abort, no
// file changed.
TEST_F(HostileFilesTest, EveryProgramEndsInOrderWhenNoThreadCanStart) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    const auto limited = [](RunOptions options) {
        options.addressSpaceLimit = std::uint64_t{4} << 30;
        options.stackLimit = std::uint64_t{8} << 30;
        options.secondsAllowed = 30;
        return options;
    };
    const auto before = testing_support::folderContents(folder_.path());
    const WatchedRun weaver = runProgram(WEAVER_EXECUTABLE, limited({}));
    EXPECT_EQ(weaver.endingSignal, 0) << weaver.output;
    EXPECT_EQ(weaver.exitStatus, kStop) << weaver.output;
    EXPECT_NE(weaver.output.find("A thread to order the maps cannot be started: the system's "
                                 "limit on threads or on memory is reached!"),
              std::string::npos)
        << weaver.output;
    EXPECT_EQ(testing_support::folderContents(folder_.path()), before);
    // Room for one thread's stack but not for two: weaver's second run of pairs cannot start
    // while its first is ordering.
    RunOptions oneThread;
    oneThread.arguments = {"--threads", "2"};
    oneThread.stackLimit = std::uint64_t{1} << 30;
    oneThread.addressSpaceLimit = std::uint64_t{3} << 29;
    oneThread.secondsAllowed = 30;
    const WatchedRun second = runProgram(WEAVER_EXECUTABLE, oneThread);
    EXPECT_EQ(second.endingSignal, 0) << second.output;
    EXPECT_EQ(second.exitStatus, kStop) << second.output;
    EXPECT_NE(second.output.find("A thread to order the maps cannot be started"), std::string::npos)
        << second.output;
    EXPECT_EQ(testing_support::folderContents(folder_.path()), before);
    expectOrderlyEnd(TALLY_EXECUTABLE, "Checking bmp maps...\n   - OK", kComplete, limited({}));
    RunOptions page = limited({});
    page.arguments = {"story.html"};
    const WatchedRun reel = runProgram(REEL_EXECUTABLE, page);
    EXPECT_EQ(reel.endingSignal, 0) << reel.output;
    EXPECT_EQ(reel.exitStatus, kComplete) << reel.output;
}

// Two maps of 0 x 300,000,000 pixels: 54 bytes each. A picture without pixels is refused at
// its header, before anything the size of (width + 2) x (height + 2) cells is allocated.
TEST(HostileMapsForWeaver, EmptyMapsOfHugeHeightCostNoMemory) {
    TemporaryDirectory folder;
    Bytes empty = lastMapWith(Field::kWidth, 0);
    put32(empty, static_cast<std::size_t>(Field::kHeight), 300'000'000);
    empty.resize(54);
    testing_support::writeBytes(folder.file(kMapNames[0]), empty);
    testing_support::writeBytes(folder.file(kMapNames[1]), empty);
    const WatchedRun run = testing_support::runProgramWith(WEAVER_EXECUTABLE, folder.path(), {});
    EXPECT_EQ(run.exitStatus, kStop) << run.output;
    EXPECT_NE(run.output.find("Source Map \"[map]1990.bmp\" Error!"), std::string::npos)
        << run.output;
    EXPECT_LT(run.peakMemoryKiB, 256 * 1024);
    EXPECT_FALSE(std::filesystem::exists(folder.file(common::kSequenceFileName)));
}

// ---- "SequenceMap.dat" ----------------------------------------------------------------------

std::vector<std::int32_t> intsOf(const Bytes& bytes) {
    std::vector<std::int32_t> ints(bytes.size() / 4);
    for (std::size_t i = 0; i < ints.size(); ++i) {
        ints[i] = static_cast<std::int32_t>(common::loadLittleEndian32(&bytes[4 * i]));
    }
    return ints;
}

// Which field each integer of a data file is, and the record it belongs to.
enum class FieldKind { kHeader, kOrderCount, kOrderSize, kPixelIndex };
struct FieldPlace {
    FieldKind kind;
    std::int32_t pair;
};

std::vector<FieldPlace> fieldPlaces(const std::vector<std::int32_t>& ints) {
    std::vector<FieldPlace> places = {{FieldKind::kHeader, -1}};
    for (std::int32_t pair = 0; pair < ints.at(0); ++pair) {
        const std::int32_t orderCount = ints.at(places.size());
        places.push_back({FieldKind::kOrderCount, pair});
        std::int64_t indices = 0;
        for (std::int32_t k = 0; k < orderCount; ++k) {
            indices += ints.at(places.size());
            places.push_back({FieldKind::kOrderSize, pair});
        }
        places.insert(places.end(), static_cast<std::size_t>(indices),
                      {FieldKind::kPixelIndex, pair});
    }
    return places;
}

// The data fault's message and the start of the line under it that says where the fault lies.
std::string tallySays(int errorNumber) {
    return "Sequence Data Error" + std::to_string(errorNumber) + "!\n   ";
}

TEST_F(HostileFilesTest, ADataFileCutShortAtAnyFieldIsRefused) {
    const std::vector<FieldPlace> places = fieldPlaces(intsOf(sequenceBytes_));
    ASSERT_EQ(places.size() * 4, sequenceBytes_.size());
    for (std::size_t field = 0; field < places.size(); ++field) {
        // Cut right before the field and in its middle.
        for (std::size_t length : {4 * field, 4 * field + 2}) {
            SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
            writeFile(common::kSequenceFileName,
                      Bytes(sequenceBytes_.begin(),
                            sequenceBytes_.begin() + static_cast<std::ptrdiff_t>(length)));
            const FieldPlace place = places[field];
            expectOrderlyEnd(TALLY_EXECUTABLE, tallySays(static_cast<int>(place.kind)), kStop);
            expectOrderlyEnd(LENS_EXECUTABLE, tallySays(static_cast<int>(place.kind)), kStop,
                             lensOptions());
        }
    }
}

// A data file with one integer replaced, and what tally and lens say about it (lens says what
// tally says); lensSays empty when lens accepts the file at opening (it compares a pair's
// colours when it shows the pair).
struct DataCase {
    const char* what;
    std::size_t field;  // the integer to replace, counted from the header
    std::int32_t value;
    std::string tallySays;
    std::string lensSays;
};

TEST_F(HostileFilesTest, ADataFileWithAFaultyNumberIsRefused) {
    const std::vector<std::int32_t> ints = intsOf(sequenceBytes_);
    const auto firstSize = std::size_t{2};
    const auto firstIndex = static_cast<std::size_t>(2 + ints.at(1));
    constexpr std::int32_t kMax = 0x7FFFFFFF;
    constexpr std::int32_t kMin = -kMax - 1;
    const std::vector<DataCase> cases = {
        {"pair count -1", 0, -1, tallySays(0), tallySays(0)},
        {"pair count of a longer series", 0, 3, tallySays(0), tallySays(0)},
        {"largest pair count", 0, kMax, tallySays(0), tallySays(0)},
        {"order count -1", 1, -1, tallySays(1), tallySays(1)},
        {"order count of one more than the pixels", 1, kWidth * kHeight + 1, tallySays(1),
         tallySays(1)},
        {"largest order count", 1, kMax, tallySays(1), tallySays(1)},
        {"order size -1", firstSize, -1, tallySays(2), tallySays(2)},
        {"smallest order size", firstSize, kMin, tallySays(2), tallySays(2)},
        {"largest order size", firstSize, kMax, tallySays(2), tallySays(2)},
        {"pixel index -1", firstIndex, -1, tallySays(3), tallySays(3)},
        {"pixel index one past the last pixel", firstIndex, kWidth * kHeight, tallySays(3),
         tallySays(3)},
        {"smallest pixel index", firstIndex, kMin, tallySays(3), tallySays(3)},
        {"largest pixel index", firstIndex, kMax, tallySays(3), tallySays(3)},
        // Pixel (0, 0) has class a in every map.
        {"an unchanged pixel listed", firstIndex, 0, tallySays(4), ""},
    };
    const WatchedRun reference = runProgram(LENS_EXECUTABLE, lensOptions());
    for (const DataCase& faulty : cases) {
        SCOPED_TRACE(faulty.what);
        std::vector<std::int32_t> changed = ints;
        changed.at(faulty.field) = faulty.value;
        writeFile(common::kSequenceFileName, testing_support::intBytes(changed));
        expectOrderlyEnd(TALLY_EXECUTABLE, faulty.tallySays, kStop);
        if (faulty.lensSays.empty()) {
            expectOrderlyEnd(LENS_EXECUTABLE, "Reading sequence map data and preparing",
                             reference.exitStatus, lensOptions());
        } else {
            expectOrderlyEnd(LENS_EXECUTABLE, faulty.lensSays, kStop, lensOptions());
        }
    }
}

TEST_F(HostileFilesTest, ADataFileOfAnotherSeriesIsRefused) {
    // The same pictures at twice the size: weaver's file for them names pixels beyond 6 x 4.
    TemporaryDirectory larger;
    for (std::size_t i = 0; i < kMapNames.size(); ++i) {
        std::vector<std::string> rows;
        for (const std::string& row : kMapRows[i]) {
            std::string wide;
            for (char symbol : row) {
                wide += std::string(2, symbol);
            }
            rows.insert(rows.end(), 2, wide);
        }
        testing_support::writeBmp(larger.file(kMapNames[i]), testing_support::mapFromText(rows));
    }
    ASSERT_EQ(testing_support::runProgram(WEAVER_EXECUTABLE, larger.path()).exitStatus, kComplete);
    writeFile(common::kSequenceFileName,
              testing_support::readBytes(larger.file(common::kSequenceFileName)));
    expectOrderlyEnd(TALLY_EXECUTABLE, tallySays(3), kStop);
    expectOrderlyEnd(LENS_EXECUTABLE, tallySays(3), kStop, lensOptions());
}

TEST_F(HostileFilesTest, AMissingDataFileOrAFolderInItsPlaceIsRefused) {
    std::filesystem::remove(folder_.file(common::kSequenceFileName));
    expectOrderlyEnd(TALLY_EXECUTABLE, tallySays(0), kStop);
    expectOrderlyEnd(LENS_EXECUTABLE, "The file \"SequenceMap.dat\" is missing or cannot be read!",
                     kStop, lensOptions());

    std::filesystem::create_directory(folder_.file(common::kSequenceFileName));
    expectOrderlyEnd(WEAVER_EXECUTABLE, "The file \"SequenceMap.dat\" cannot be written!", kStop);
    EXPECT_TRUE(std::filesystem::is_directory(folder_.file(common::kSequenceFileName)));
    expectOrderlyEnd(TALLY_EXECUTABLE, tallySays(0), kStop);
    expectOrderlyEnd(LENS_EXECUTABLE, "The file \"SequenceMap.dat\"", kStop, lensOptions());
}

// A named pipe opens only once some program writes to it; the readers must not wait for that.
TEST_F(HostileFilesTest, ANamedPipeInPlaceOfAFileIsRefusedWithoutWaiting) {
    std::filesystem::remove(folder_.file(kMapNames[2]));
    ASSERT_EQ(mkfifo(folder_.file(kMapNames[2]).c_str(), 0600), 0);
    expectOrderlyEnd(WEAVER_EXECUTABLE, kWeaverUnreadable, kStop);
    expectOrderlyEnd(TALLY_EXECUTABLE, kTallyUnreadable, kStop);
    expectOrderlyEnd(LENS_EXECUTABLE, kLensUnreadable, kStop, lensOptions());

    std::filesystem::remove(folder_.file(kMapNames[2]));
    writeFile(kMapNames[2], mapBytes(2));
    std::filesystem::remove(folder_.file(common::kSequenceFileName));
    ASSERT_EQ(mkfifo(folder_.file(common::kSequenceFileName).c_str(), 0600), 0);
    expectOrderlyEnd(TALLY_EXECUTABLE, tallySays(0), kStop);
    expectOrderlyEnd(LENS_EXECUTABLE, "The file \"SequenceMap.dat\" is missing or cannot be read!",
                     kStop, lensOptions());
}

// What lens says of a commentary that is no regular file: it is left out, and why.
const char* const kCommentaryNotRegular =
    "The commentary \"Commentary.txt\" is left out: it cannot be read (not a regular file).";

// A plain stream waits in the open of a named pipe for a writer: lens used to hang after
// "No StaticElement file!".
TEST_F(HostileFilesTest, ANamedPipeInPlaceOfTheCommentaryIsLeftOutWithTheReason) {
    const WatchedRun reference = runProgram(LENS_EXECUTABLE, lensOptions());
    ASSERT_EQ(mkfifo(folder_.file("Commentary.txt").c_str(), 0600), 0);
    expectOrderlyEnd(LENS_EXECUTABLE, kCommentaryNotRegular, reference.exitStatus, lensOptions());
}

TEST_F(HostileFilesTest, BytesAfterTheLastRecordAreNotRead) {
    Bytes longer = sequenceBytes_;
    longer.insert(longer.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    writeFile(common::kSequenceFileName, longer);
    const WatchedRun reference = runProgram(LENS_EXECUTABLE, lensOptions());
    expectOrderlyEnd(TALLY_EXECUTABLE, "There are 0 valid annotation file(s)", kComplete);
    expectOrderlyEnd(LENS_EXECUTABLE, "Reading sequence map data and preparing",
                     reference.exitStatus, lensOptions());
}

// ---- "Commentary.txt", "StaticElement.bmp" and annotations -------------------------------

// lens's console phase with a hostile overlay or commentary file: `lensSays`, and the same end
// as the untouched series (an overlay lens cannot use is left out, never a reason to stop).
struct OverlayCase {
    const char* what;
    const char* fileName;
    Bytes bytes;
    const char* lensSays;
};

std::vector<OverlayCase> overlayCases() {
    constexpr const char* kCommentaryFound = "A Commentary file has been detected.";
    const std::string longLine = "[2]" + std::string(8 << 20, 'x');
    const Bytes smallBitmap = testing_support::bmpBytes(testing_support::mapFromText({"ab", "ba"}));
    return {
        {"commentary in Latin-1 and broken UTF-8", "Commentary.txt",
         textBytes("[2]Fl\xe4"
                   "che \xc3\x28 \xf0\x28\x8c\xbc \xff\xfe <RGB(1,2,3)\xe9>\n"),
         kCommentaryFound},
        {"commentary in UTF-16 with a byte-order mark",
         "Commentary.txt",
         {0xFF, 0xFE, '[', 0, '2', 0, ']', 0, 'x', 0, '\n', 0},
         kCommentaryFound},
        {"commentary line of 8 MiB without a line end", "Commentary.txt", textBytes(longLine),
         kCommentaryFound},
        {"commentary without brackets or colour ends", "Commentary.txt",
         textBytes("(2 no bracket\n[3 <RGB(255,0,0 red\n<RGB(>\n]]]\n[99999999999999999999]x\n"),
         kCommentaryFound},
        {"commentary with zero bytes and carriage returns only",
         "Commentary.txt",
         {'[', '2', ']', 0, 0, '\r', '[', '3', ']', 0, '\r'},
         kCommentaryFound},
        {"empty commentary", "Commentary.txt", {}, "No Commentary file!"},
        {"static element cut short", "StaticElement.bmp", lastMapCut(60), "No StaticElement file!"},
        {"static element of another size", "StaticElement.bmp", smallBitmap,
         "The static element \"StaticElement.bmp\" is left out: it is 2 x 2 pixels, but the maps "
         "are 6 x 4."},
        {"annotation cut short", "[annotation]2000.bmp", lastMapCut(60),
         "The annotation \"[annotation]2000.bmp\" is left out: it cannot be read ("},
        {"annotation of another size", "[annotation]2000.bmp", smallBitmap,
         "The annotation \"[annotation]2000.bmp\" is left out: it is 2 x 2 pixels, but the maps "
         "are 6 x 4."},
    };
}

TEST_F(HostileFilesTest, LensNamesAFaultyOverlayAndReadsAnyCommentary) {
    const WatchedRun reference = runProgram(LENS_EXECUTABLE, lensOptions());
    for (const OverlayCase& overlay : overlayCases()) {
        SCOPED_TRACE(overlay.what);
        writeFile(overlay.fileName, overlay.bytes);
        expectOrderlyEnd(LENS_EXECUTABLE, overlay.lensSays, reference.exitStatus, lensOptions());
        // tally counts only annotations it can read at the maps' size, and never stops on one;
        // an overlay left out is a warning, which its exit status tells.
        expectOrderlyEnd(TALLY_EXECUTABLE, "There are 0 valid annotation file(s)",
                         std::string(overlay.fileName) == "Commentary.txt" ? kComplete : kStop);
        std::filesystem::remove(folder_.file(overlay.fileName));
    }
}

TEST_F(HostileFilesTest, AFolderNamedLikeTheCommentaryIsLeftOutWithTheReason) {
    const WatchedRun reference = runProgram(LENS_EXECUTABLE, lensOptions());
    std::filesystem::create_directory(folder_.file("Commentary.txt"));
    expectOrderlyEnd(LENS_EXECUTABLE, kCommentaryNotRegular, reference.exitStatus, lensOptions());
}

}  // namespace
