// What the sources of the GDAL module share: the silenced error handler and the one-time driver
// registration. Included only by the module's own sources, which alone may call GDAL.
#pragma once

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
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

    // GDAL's message about the file at `path` as a reason that follows the caller's own words,
    // which name the file as the person gave it: GDAL often names the file in its message
    // ("shapes/a.tif, band 1: IReadBlock failed...", "TIFFFetchDirectory:shapes/a.tif: Can not
    // read...") and ends it with a period, which would name the file twice (capitalised when
    // it comes first) with a doubled period. Both are taken off.
    static std::string reasonAbout(const std::string& path, const std::string& otherwise) {
        std::string message = reason(otherwise);
        for (const char* after : {": ", ", "}) {
            const std::string named = path + after;
            for (std::size_t at = message.find(named); !path.empty() && at != std::string::npos;
                 at = message.find(named, at)) {
                message.erase(at, named.size());
            }
        }
        while (!message.empty() &&
               (message.back() == '.' || message.back() == ' ' || message.back() == '\n')) {
            message.pop_back();
        }
        return message.empty() ? otherwise : message;
    }
};

// A request GDAL would send over HTTP (a source or a coordinate system given as a URL, a web
// service's description) is answered with a failure: the programs read local files only.
inline CPLHTTPResult* refuseHttpRequest(const char* url, CSLConstList, GDALProgressFunc, void*,
                                        CPLHTTPFetchWriteFunc, void*, void*) {
    auto* result = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
    result->nStatus = 1;
    result->pszErrBuf = CPLStrdup(
        (std::string("maploom reads local files only, not ") + (url != nullptr ? url : "a URL"))
            .c_str());
    return result;
}

// What a raster may make GDAL reach, settled once for the process (GDAL 3.6, as Debian 12 has
// it; each line was tried there):
// - The driver that opens a file is the one its name allows (openRaster), and a VRT's sources
//   are checked before it opens (gdal_raster.cpp: local GeoTIFF files, no raw or derived band).
//   GDAL 3.6 has no setting that turns raw bands off (GDAL_VRT_ENABLE_RAWRASTERBAND came
//   later), so that check is what keeps a VRT from reading any file's bytes as pixels.
// - CPL_VSIL_CURL_ALLOWED_FILENAME names the one file /vsicurl/ (and /vsis3/, /vsigs/,
//   /vsiaz/... which share its code) may open: a name that is no URL refuses them all, without
//   a request. /vsicurl_streaming/ does not heed it in 3.6: only the source check keeps it out.
// - The HTTP fetch callback refuses what GDAL fetches without /vsicurl/: the HTTP driver's
//   "http://" sources, WMS and other web services, coordinate systems given as URLs.
// - GDAL_VRT_ENABLE_PYTHON=NO: a derived band's Python code is never run.
// Sidecars of a map (".aux.xml", ".ovr", ".msk") are the map's own; GDAL reads the ".aux.xml"
// for its colour table and never opens the others for the reading done here.
inline void registerDriversOnce() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_FILENAME", "maploom-reaches-no-network");
        CPLSetConfigOption("GDAL_VRT_ENABLE_PYTHON", "NO");
        CPLHTTPSetFetchCallback(refuseHttpRequest, nullptr);
        GDALAllRegister();
    });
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
