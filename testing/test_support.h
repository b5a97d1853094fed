// Fixtures shared by the tests: temporary folders, maps drawn as text, BMP bytes, and runs of
// the real programs.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/raster_image.h"

namespace testing_support {

// A fresh folder under the system's temporary directory, removed with everything in it.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a directory prefix: its path followed by a separator.
    std::string prefix() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// A map in memory: `pixels` holds rows bottom-up, as BMP files and "SequenceMap.dat" count them.
struct TestMap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<common::ColorPixel> pixels;

    common::ColorPixel& at(std::int32_t column, std::int32_t row) {
        return pixels[static_cast<std::size_t>(row * width + column)];
    }
};

// Draws a map from text: the first string is the top row of the picture, one character per
// pixel, each character a class whose colour `palette` gives (or a default palette when the
// character is not in it).
TestMap mapFromText(const std::vector<std::string>& topDownRows,
                    const std::map<char, common::ColorPixel>& palette = {});

// The colour the default palette gives a class character.
common::ColorPixel classColour(char symbol);

// How bmpBytes stores the pixels.
enum class BmpStorage {
    kRows,              // whole rows; 16 bits as 5-5-5
    kBitFields,         // 16 bits as 5-6-5, 32 bits with red, green, blue in the high bytes
    kRunLength,         // runs of equal 8-bit or 4-bit indices
    kRunLengthStretch,  // every row one stretch of indices stored one by one
};

struct BmpOptions {
    // 1, 4 and 8 write a palette of the map's colours in the order they first appear; 16 bits
    // keep 5 or 6 bits of a channel, so maps for them use the intensities 0 and 255 only.
    std::int32_t bitCount = 24;
    // 12 writes the OS/2 header with 3-byte palette entries; sizes above 40 leave extra
    // header bytes.
    std::uint32_t infoHeaderSize = 40;
    std::uint32_t gapBytes = 0;  // bytes between the headers and the pixel data
    bool topDown = false;        // negative height, rows from the top
    BmpStorage storage = BmpStorage::kRows;
};

// The BMP file of `map`, built in memory.
std::vector<std::uint8_t> bmpBytes(const TestMap& map, const BmpOptions& options = {});
void writeBmp(const std::string& path, const TestMap& map, const BmpOptions& options = {});

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::string& path);

// Little-endian 32-bit integers as file bytes.
std::vector<std::uint8_t> intBytes(const std::vector<std::int32_t>& values);

struct ProgramRun {
    int exitStatus = -1;
    std::string output;  // standard output and standard error, interleaved
};

// Runs `executable` with `arguments` in `directory`, standard input from /dev/null.
ProgramRun runProgram(const std::string& executable, const std::filesystem::path& directory,
                      const std::vector<std::string>& arguments = {});

// How runProgramWith starts and watches a program.
struct RunOptions {
    std::vector<std::string> arguments;
    // Variables to set in the program's environment (a value) or to remove from it (nullopt).
    std::map<std::string, std::optional<std::string>> environment;
    // When not empty, `signal` is sent to the program as soon as its output contains this text.
    std::string signalAfterOutput;
    int signal = SIGKILL;
    // When set, the largest file the program may write, in bytes (the limit of ulimit -f).
    std::optional<std::uint64_t> fileSizeLimit;
    // When set, the program's address space and its stack size, in bytes (ulimit -v, ulimit -s;
    // a thread's stack is as large as the stack size).
    std::optional<std::uint64_t> addressSpaceLimit;
    std::optional<std::uint64_t> stackLimit;
    // When set, SIGALRM ends the program after this many seconds: a hang ends the test.
    std::optional<unsigned> secondsAllowed;
};

struct WatchedRun {
    int exitStatus = -1;     // -1 when a signal ended the program
    int endingSignal = 0;    // the signal that ended it, 0 when it exited
    std::string output;      // standard output and standard error, interleaved
    long peakMemoryKiB = 0;  // the largest resident set the program reached
    double cpuSeconds = 0;   // the processor time it used, user and system
};

// Runs `executable` in `directory` like runProgram, with the options above.
WatchedRun runProgramWith(const std::string& executable, const std::filesystem::path& directory,
                          const RunOptions& options);

// Every regular file directly in `directory` by name, with its content.
std::map<std::string, std::vector<std::uint8_t>> folderContents(
    const std::filesystem::path& directory);

}  // namespace testing_support
