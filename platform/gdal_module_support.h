// What the sources of the GDAL module share: the silenced error handler and the one-time driver
// registration. Included only by the module's own sources, which alone may call GDAL.
#pragma once

#include <cpl_error.h>
#include <gdal.h>

#include <mutex>
#include <string>

#include "platform/gdal_module.h"
#include "platform/result.h"

namespace platform::gdal_module {

// GDAL reports a fault through a handler that prints it by default; the guard silences it for
// the calls in its scope and gives the message of the last fault as the reason. Handlers and
// the last fault are kept per thread, so readers on several threads do not mix their reasons.
class QuietGdalErrors {
  public:
    QuietGdalErrors() {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdalErrors() { CPLPopErrorHandler(); }
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;

    // GDAL's message, or `otherwise` when GDAL gave none.
    static std::string reason(const std::string& otherwise) {
        const char* message = CPLGetLastErrorMsg();
        return message != nullptr && *message != '\0' ? std::string(message) : otherwise;
    }
};

inline void registerDriversOnce() {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
}

inline GDALDatasetH handleOf(GdalDataset* dataset) {
    return reinterpret_cast<GDALDatasetH>(dataset);
}

// The writing half of the module's table (gdal_module_writing.cpp).
Status createInt32(const std::string& path, const Int32RasterLayout& layout, GdalDataset*& dataset);
Status writeInt32Rows(GdalDataset* dataset, std::int32_t band, std::int32_t firstRow,
                      std::int32_t rowCount, std::int32_t width, const std::int32_t* values);
Status finishWriting(GdalDataset* dataset, const std::vector<BandStatistics>& statistics);
std::string metadataItem(const std::string& path, const std::string& name);

}  // namespace platform::gdal_module
