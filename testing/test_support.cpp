#include "testing/test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "maploom-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

common::ColorPixel classColour(char symbol) {
    auto code = static_cast<std::uint8_t>(symbol);
    // Distinct, asymmetric colours so a swapped red and blue shows at once.
    return {static_cast<std::uint8_t>(code * 7), static_cast<std::uint8_t>(code * 3 + 1),
            static_cast<std::uint8_t>(code)};
}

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
            map.at(c, r) = entry != palette.end() ? entry->second : classColour(symbol);
        }
    }
    return map;
}

namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

std::vector<common::ColorPixel> paletteOf(const TestMap& map) {
    std::vector<common::ColorPixel> palette;
    for (const auto& pixel : map.pixels) {
        if (std::find(palette.begin(), palette.end(), pixel) == palette.end()) {
            palette.push_back(pixel);
        }
    }
    return palette;
}

}  // namespace

std::vector<std::uint8_t> bmpBytes(const TestMap& map, const BmpOptions& options) {
    std::vector<common::ColorPixel> palette;
    if (options.bitCount == 8) {
        palette = paletteOf(map);
    }
    std::size_t rowStride = (static_cast<std::size_t>(map.width) * options.bitCount + 31) / 32 * 4;
    std::size_t paletteOffset = 14 + options.infoHeaderSize;
    std::size_t dataOffset = paletteOffset + 4 * palette.size() + options.gapBytes;
    std::vector<std::uint8_t> out(dataOffset + rowStride * static_cast<std::size_t>(map.height));
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    put32(out, 10, static_cast<std::uint32_t>(dataOffset));
    put32(out, 14, options.infoHeaderSize);
    put32(out, 18, static_cast<std::uint32_t>(map.width));
    put32(out, 22, static_cast<std::uint32_t>(options.topDown ? -map.height : map.height));
    put16(out, 26, 1);
    put16(out, 28, static_cast<std::uint32_t>(options.bitCount));
    put32(out, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        out[paletteOffset + 4 * i] = palette[i].blue;
        out[paletteOffset + 4 * i + 1] = palette[i].green;
        out[paletteOffset + 4 * i + 2] = palette[i].red;
    }
    for (std::int32_t r = 0; r < map.height; ++r) {
        std::int32_t fileRow = options.topDown ? map.height - 1 - r : r;
        std::uint8_t* row = out.data() + dataOffset + rowStride * static_cast<std::size_t>(fileRow);
        for (std::int32_t c = 0; c < map.width; ++c) {
            const auto& pixel = map.pixels[static_cast<std::size_t>(r * map.width + c)];
            if (options.bitCount == 8) {
                auto index = std::find(palette.begin(), palette.end(), pixel) - palette.begin();
                row[c] = static_cast<std::uint8_t>(index);
                continue;
            }
            std::size_t bytes = static_cast<std::size_t>(options.bitCount / 8);
            row[bytes * static_cast<std::size_t>(c)] = pixel.blue;
            row[bytes * static_cast<std::size_t>(c) + 1] = pixel.green;
            row[bytes * static_cast<std::size_t>(c) + 2] = pixel.red;
        }
    }
    return out;
}

void writeBmp(const std::string& path, const TestMap& map, const BmpOptions& options) {
    writeBytes(path, bmpBytes(map, options));
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> intBytes(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> out(4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        put32(out, 4 * i, static_cast<std::uint32_t>(values[i]));
    }
    return out;
}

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
    close(pipeEnds[1]);
    ProgramRun run;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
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
    for (const auto& [name, value] : options.environment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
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
    wait4(child, &status, 0, &usage);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.peakMemoryKiB = usage.ru_maxrss;
    return run;
}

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
