/*
 * Builds the files and processes the tests need: temporary folders removed with their contents,
 * maps drawn from text, BMP files encoded under several header, depth and storage options, raw
 * byte files, and child programs whose output and exit are captured. bmpBytes drives the encoding.
 * It collects a palette for depths of 8 bits or fewer, lays out the file header, info header,
 * optional masks, palette and optional gap, and has pixelData encode the rows either as padded
 * plain rows or as run records. runProgram and runProgramWith both fork, read standard input from
 * /dev/null, send both outputs into one pipe, enter the folder and exec the program;
 * runProgramWith also changes the environment, sets limits and a timer, and can signal the child.
 */
#include "testing/test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/byte_reader.h"

namespace testing_support {

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern.data() must be
// writable and the string holds the final path afterwards.
TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "maploom-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

// The error_code overload reports failures instead of throwing, so the destructor never throws
// even if the folder is already gone.
TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Each channel wraps modulo 256; for example 'a' (97) gives red 97 * 7 = 679 → 167, green 292 →
// 36, blue 97.
common::ColorPixel classColour(char symbol) {
    auto code = static_cast<std::uint8_t>(symbol);
    // Distinct, asymmetric colours so a swapped red and blue shows at once.
    return {static_cast<std::uint8_t>(code * 7), static_cast<std::uint8_t>(code * 3 + 1),
            static_cast<std::uint8_t>(code)};
}

// Text rows come top first but map row 0 is the bottom one, as in a bottom-up BMP. Width is taken
// from the first row, and text.at throws if a later row is shorter. An empty list gives a 0 x 0
// map.
TestMap mapFromText(const std::vector<std::string>& topDownRows,
                    const std::map<char, common::ColorPixel>& palette) {
    TestMap map;
    map.height = static_cast<std::int32_t>(topDownRows.size());
    map.width = map.height == 0 ? 0 : static_cast<std::int32_t>(topDownRows[0].size());
    map.pixels.resize(static_cast<std::size_t>(map.width * map.height));
    for (std::int32_t r = 0; r < map.height; ++r) {
        const std::string& text = topDownRows[static_cast<std::size_t>(map.height - 1 - r)];
        for (std::int32_t c = 0; c < map.width; ++c) {
            char symbol = text.at(static_cast<std::size_t>(c));
            auto entry = palette.find(symbol);
            // Symbols absent from `palette` fall back to classColour, so tests only list the
            // colours they care about.
            map.at(c, r) = entry != palette.end() ? entry->second : classColour(symbol);
        }
    }
    return map;
}

namespace {

using common::storeLittleEndian16;
using common::storeLittleEndian32;

// Distinct colours in first-seen order; a colour's position here is its index in both the stored
// palette and the pixel data.
std::vector<common::ColorPixel> paletteOf(const TestMap& map) {
    std::vector<common::ColorPixel> palette;
    for (const auto& pixel : map.pixels) {
        if (std::find(palette.begin(), palette.end(), pixel) == palette.end()) {
            palette.push_back(pixel);
        }
    }
    return palette;
}

// The colour channels of a bit-field pixel: blue, green, red masks.
std::array<std::uint32_t, 3> masksFor(const BmpOptions& options) {
    // The 32-bit masks put blue, green and red in the top three bytes and leave the low byte
    // unused.
    if (options.bitCount == 32) {
        return {0x0000FF00, 0x00FF0000, 0xFF000000};
    }
    // 16-bit bit fields use 5-6-5; plain 16-bit rows use 5-5-5.
    if (options.storage == BmpStorage::kBitFields) {
        return {0x001F, 0x07E0, 0xF800};
    }
    return {0x001F, 0x03E0, 0x7C00};
}

// Scales an 8-bit value to the mask's width with rounding, then shifts it into place; for example
// 200 into 0x07E0 has shift 5 and top 63, so (200 * 63 + 127) / 255 = 49, giving 49 << 5 = 1568.
std::uint32_t packChannel(std::uint8_t value, std::uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    return ((value * top + 127) / 255) << shift;
}

// One row of whole pixels, padded to 4 bytes.
std::vector<std::uint8_t> storedRow(const TestMap& map, std::int32_t row, const BmpOptions& options,
                                    const std::vector<common::ColorPixel>& palette) {
    const auto width = static_cast<std::size_t>(map.width);
    // Row bytes are rounded up to a whole 32-bit word; for example 5 pixels at 4 bits is 20 bits,
    // which becomes one word of 4 bytes.
    std::vector<std::uint8_t> out((width * options.bitCount + 31) / 32 * 4);
    const auto masks = masksFor(options);
    for (std::size_t c = 0; c < width; ++c) {
        const auto& pixel = map.pixels[static_cast<std::size_t>(row) * width + c];
        if (options.bitCount <= 8) {
            const auto index = static_cast<std::uint32_t>(
                std::find(palette.begin(), palette.end(), pixel) - palette.begin());
            // Sub-byte indices fill each byte from the high bits down: at 4 bits, even columns
            // take the high nibble and odd columns the low one. The zero-filled row lets |=
            // combine them.
            const std::size_t perByte = 8 / static_cast<std::size_t>(options.bitCount);
            const std::size_t place = perByte - 1 - c % perByte;
            out[c / perByte] |= static_cast<std::uint8_t>(index << (place * options.bitCount));
        } else if (options.bitCount == 24) {
            out[3 * c] = pixel.blue;
            out[3 * c + 1] = pixel.green;
            out[3 * c + 2] = pixel.red;
        } else if (options.bitCount == 32 && options.storage != BmpStorage::kBitFields) {
            out[4 * c] = pixel.blue;
            out[4 * c + 1] = pixel.green;
            out[4 * c + 2] = pixel.red;
        } else {
            // The remaining cases, 16 bits and 32-bit bit fields, pack the channels through
            // masksFor.
            const std::uint32_t value = packChannel(pixel.blue, masks[0]) |
                                        packChannel(pixel.green, masks[1]) |
                                        packChannel(pixel.red, masks[2]);
            if (options.bitCount == 16) {
                storeLittleEndian16(static_cast<std::uint16_t>(value), &out[2 * c]);
            } else {
                storeLittleEndian32(value, &out[4 * c]);
            }
        }
    }
    return out;
}

// The palette indices of one row.
std::vector<std::uint8_t> rowIndices(const TestMap& map, std::int32_t row,
                                     const std::vector<common::ColorPixel>& palette) {
    // Uses the same palette search as storedRow, so the run indices match the stored palette
    // entries.
    std::vector<std::uint8_t> indices;
    for (std::int32_t c = 0; c < map.width; ++c) {
        const auto& pixel = map.pixels[static_cast<std::size_t>(row * map.width + c)];
        indices.push_back(static_cast<std::uint8_t>(
            std::find(palette.begin(), palette.end(), pixel) - palette.begin()));
    }
    return indices;
}

// Runs of equal indices (4-bit runs repeat one index in both halves of their byte), or the
// whole row as one stretch of indices, padded to an even number of bytes.
void appendRunRow(const std::vector<std::uint8_t>& indices, const BmpOptions& options,
                  std::vector<std::uint8_t>& out) {
    const bool fourBits = options.bitCount == 4;
    // Stretch storage writes a single absolute record: 0, the pixel count, then the indices (two
    // per byte at 4 bits, high nibble first), padded to an even byte count.
    if (options.storage == BmpStorage::kRunLengthStretch) {
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(indices.size()));
        std::vector<std::uint8_t> stored;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (!fourBits) {
                stored.push_back(indices[i]);
            } else if (i % 2 == 0) {
                stored.push_back(static_cast<std::uint8_t>(indices[i] << 4));
            } else {
                stored.back() |= indices[i];
            }
        }
        if (stored.size() % 2 == 1) {
            stored.push_back(0);
        }
        out.insert(out.end(), stored.begin(), stored.end());
    } else {
        // Otherwise writes encoded runs of at most 255 pixels, each as a count byte then the
        // index. For example, at 4 bits the indices 2,2,2,5 become 3,0x22 then 1,0x55.
        for (std::size_t i = 0; i < indices.size();) {
            std::size_t run = 1;
            while (i + run < indices.size() && indices[i + run] == indices[i] && run < 255) {
                ++run;
            }
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(fourBits ? static_cast<std::uint8_t>(indices[i] << 4 | indices[i])
                                   : indices[i]);
            i += run;
        }
    }
    out.push_back(0);  // end of row
    out.push_back(0);
}

std::vector<std::uint8_t> pixelData(const TestMap& map, const BmpOptions& options,
                                    const std::vector<common::ColorPixel>& palette) {
    std::vector<std::uint8_t> out;
    const bool runs = options.storage == BmpStorage::kRunLength ||
                      options.storage == BmpStorage::kRunLengthStretch;
    for (std::int32_t stored = 0; stored < map.height; ++stored) {
        // Rows are stored bottom-up unless topDown; then stored row 0 is map row height - 1, the
        // top one.
        const std::int32_t row = options.topDown ? map.height - 1 - stored : stored;
        // Run storage writes no plain row; its records are appended just below instead.
        const auto bytes =
            runs ? std::vector<std::uint8_t>() : storedRow(map, row, options, palette);
        out.insert(out.end(), bytes.begin(), bytes.end());
        if (runs) {
            appendRunRow(rowIndices(map, row, palette), options, out);
        }
    }
    if (runs) {
        out.push_back(0);  // end of picture
        out.push_back(1);
    }
    return out;
}

// The compression code in the header: 0 for plain rows, 3 for bit fields, 1 for 8-bit runs and 2
// for 4-bit runs.
std::uint32_t compressionOf(const BmpOptions& options) {
    switch (options.storage) {
        case BmpStorage::kRows:
            return 0;
        case BmpStorage::kBitFields:
            return 3;
        case BmpStorage::kRunLength:
        case BmpStorage::kRunLengthStretch:
            return options.bitCount == 8 ? 1 : 2;
    }
    return 0;
}

// The 12-byte core header holds only 16-bit width, height, planes and bit count, with no
// compression, palette size or negative height. Longer headers get a 32-bit width, a height made
// negative for top-down storage, compression at offset 16 and colours used at offset 32. Every
// other field stays zero from the zero-filled buffer.
void writeInfoHeader(const TestMap& map, const BmpOptions& options, std::size_t paletteSize,
                     std::uint8_t* header) {
    storeLittleEndian32(options.infoHeaderSize, header);
    if (options.infoHeaderSize == 12) {
        storeLittleEndian16(static_cast<std::uint16_t>(map.width), header + 4);
        storeLittleEndian16(static_cast<std::uint16_t>(map.height), header + 6);
        storeLittleEndian16(1, header + 8);
        storeLittleEndian16(static_cast<std::uint16_t>(options.bitCount), header + 10);
        return;
    }
    storeLittleEndian32(map.width, header + 4);
    storeLittleEndian32(options.topDown ? -map.height : map.height, header + 8);
    storeLittleEndian16(1, header + 12);
    storeLittleEndian16(static_cast<std::uint16_t>(options.bitCount), header + 14);
    storeLittleEndian32(compressionOf(options), header + 16);
    storeLittleEndian32(static_cast<std::uint32_t>(paletteSize), header + 32);
}

}  // namespace

// The file holds a 14-byte file header, the info header, three masks for bit fields, palette
// entries, gapBytes of zeros, and then the pixels. Palette entries take 3 bytes after a core
// header and 4 otherwise, the fourth left zero. For example, a 40-byte header at 8 bits with 3
// colours and no gap gives headersEnd 54 and pixel data at 54 + 12 = 66.
std::vector<std::uint8_t> bmpBytes(const TestMap& map, const BmpOptions& options) {
    std::vector<common::ColorPixel> palette;
    if (options.bitCount <= 8) {
        palette = paletteOf(map);
    }
    const bool masks = options.storage == BmpStorage::kBitFields;
    const std::size_t entrySize = options.infoHeaderSize == 12 ? 3 : 4;
    // With bit fields the masks sit at bytes 54 to 65, so the headers reach at least 14 + 52 = 66
    // even after a 40-byte info header.
    const std::size_t headersEnd =
        14 + std::max<std::size_t>(options.infoHeaderSize, masks ? 52 : 0);
    const std::size_t dataOffset = headersEnd + entrySize * palette.size() + options.gapBytes;
    const std::vector<std::uint8_t> data = pixelData(map, options, palette);
    std::vector<std::uint8_t> out(dataOffset + data.size());
    out[0] = 'B';
    out[1] = 'M';
    // Byte 2 holds the whole file size and byte 10 the offset of the pixel data.
    storeLittleEndian32(static_cast<std::uint32_t>(out.size()), &out[2]);
    storeLittleEndian32(static_cast<std::uint32_t>(dataOffset), &out[10]);
    writeInfoHeader(map, options, palette.size(), &out[14]);
    if (masks) {
        const auto [blue, green, red] = masksFor(options);
        // The masks are stored red, green, blue, the reverse of the order masksFor returns them.
        storeLittleEndian32(red, &out[54]);
        storeLittleEndian32(green, &out[58]);
        storeLittleEndian32(blue, &out[62]);
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::uint8_t* entry = &out[headersEnd + entrySize * i];
        entry[0] = palette[i].blue;
        entry[1] = palette[i].green;
        entry[2] = palette[i].red;
    }
    std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(dataOffset));
    return out;
}

void writeBmp(const std::string& path, const TestMap& map, const BmpOptions& options) {
    writeBytes(path, bmpBytes(map, options));
}

// Truncates any existing file; a failed open or write is not reported.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Returns an empty vector if the file cannot be opened.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each value becomes 4 little-endian bytes; for example {2, 9} gives 02 00 00 00 09 00 00 00.
std::vector<std::uint8_t> intBytes(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> out(4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        storeLittleEndian32(values[i], &out[4 * i]);
    }
    return out;
}

// Returns a default ProgramRun if the pipe cannot be made. In the child, standard input comes from
// /dev/null so the program cannot wait on input. Standard output and error share the pipe, so
// their lines interleave in the order written. A failed chdir or exec exits with 127.
ProgramRun runProgram(const std::string& executable, const std::filesystem::path& directory,
                      const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        int nullInput = open("/dev/null", O_RDONLY);
        dup2(nullInput, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        if (chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(executable.c_str()));
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    // The parent must close its write end, or read would never see end-of-file and the loop below
    // would block.
    close(pipeEnds[1]);
    ProgramRun run;
    char buffer[4096];
    ssize_t got;
    // Draining the pipe before waitpid keeps a child with more output than the pipe holds from
    // blocking on its writes.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal reports -1.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

namespace {

// In the child of runProgramWith: standard input from /dev/null, both outputs into the pipe,
// the environment changed, the directory entered, the program started. Never returns.
[[noreturn]] void startWatched(const std::string& executable,
                               const std::filesystem::path& directory, const RunOptions& options,
                               int outputPipe) {
    int nullInput = open("/dev/null", O_RDONLY);
    dup2(nullInput, STDIN_FILENO);
    dup2(outputPipe, STDOUT_FILENO);
    dup2(outputPipe, STDERR_FILENO);
    // A name with no value is removed from the environment rather than set.
    for (const auto& [name, value] : options.environment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    const std::pair<int, std::optional<std::uint64_t>> limits[] = {
        {RLIMIT_FSIZE, options.fileSizeLimit},
        {RLIMIT_AS, options.addressSpaceLimit},
        {RLIMIT_STACK, options.stackLimit}};
    for (const auto& [resource, bytes] : limits) {
        if (bytes) {
            // Soft and hard limits are set equal, so the program cannot raise them again.
            const rlimit limit{*bytes, *bytes};
            setrlimit(resource, &limit);
        }
    }
    if (options.secondsAllowed) {
        alarm(*options.secondsAllowed);  // the timer outlives execv
    }
    if (chdir(directory.c_str()) != 0) {
        _exit(127);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& argument : options.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(executable.c_str(), argv.data());
    _exit(127);
}

}  // namespace

// Works like runProgram but also records the ending signal and resource use. After each read, the
// whole output so far is searched for signalAfterOutput, so text split across two reads is still
// found, and the signal is sent at most once.
WatchedRun runProgramWith(const std::string& executable, const std::filesystem::path& directory,
                          const RunOptions& options) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        startWatched(executable, directory, options, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    WatchedRun run;
    bool signalled = false;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
        if (!signalled && !options.signalAfterOutput.empty() &&
            run.output.find(options.signalAfterOutput) != std::string::npos) {
            kill(child, options.signal);
            signalled = true;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and fills `usage`; cpuSeconds adds its user and system time.
    wait4(child, &status, 0, &usage);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakMemoryKiB = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

// Only regular files directly inside `directory` are kept, keyed by file name, so two snapshots
// can be compared as maps.
std::map<std::string, std::vector<std::uint8_t>> folderContents(
    const std::filesystem::path& directory) {
    std::map<std::string, std::vector<std::uint8_t>> contents;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            contents[entry.path().filename().string()] = readBytes(entry.path().string());
        }
    }
    return contents;
}

}  // namespace testing_support
