// Finds and loads the GDAL module the first time a raster is opened, so that a program reading
// BMP maps never loads GDAL and its many libraries (they cost a tenth of a second at every
// start).
#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/gdal_module.h"

namespace platform {
namespace {

std::filesystem::path runningExecutable() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
}

// Beside the program first (a program and its module copied together), then the library folder
// next to the program's folder: <prefix>/bin/weaver finds <prefix>/lib/maploom/, and the build
// tree keeps that layout (build/weaver/weaver, build/lib/maploom/); last the folder the module
// is installed in.
std::vector<std::filesystem::path> placesToLook(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> places;
    if (!executable.empty()) {
        places.push_back(executable.parent_path());
        places.push_back(executable.parent_path().parent_path() / "lib" / "maploom");
    }
    places.emplace_back(MAPLOOM_GDAL_MODULE_INSTALL_DIR);
    return places;
}

Result<const GdalModule*> findAndLoad() {
    const std::filesystem::path executable = runningExecutable();
    const std::vector<std::filesystem::path> places = placesToLook(executable);
    for (const std::filesystem::path& place : places) {
        const std::filesystem::path file = place / kGdalModuleFile;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        // Loaded for the rest of the run: GDAL keeps its drivers and caches until the end.
        void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* reason = dlerror();
            return Failure{"GeoTIFF maps need " + file.string() + ", which cannot be loaded: " +
                           (reason != nullptr ? reason : "no reason given")};
        }
        using Entry = const GdalModule* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(library, kGdalModuleEntry));
        if (entry == nullptr) {
            return Failure{"GeoTIFF maps need " + file.string() +
                           ", but it was built for another version of maploom"};
        }
        return entry();
    }
    std::string looked;
    for (std::size_t i = 1; i < places.size(); ++i) {
        looked += (i == 1 ? " nor in " : " or ") + places[i].string();
    }
    const std::string program = executable.empty() ? "the program" : executable.string();
    return Failure{std::string("GeoTIFF maps need ") + kGdalModuleFile +
                   ", which was not found beside " + program + looked};
}

}  // namespace

Result<const GdalModule*> loadGdalModule() {
    static std::once_flag loaded;
    static Result<const GdalModule*> module = Failure{};
    std::call_once(loaded, [] { module = findAndLoad(); });
    return module;
}

}  // namespace platform
