/*
 * Opens a raster read-only through GDAL and gathers its interleave, band 1's overview count, each
 * band's stored statistics, and whether statistics can be had for every band without an error. A
 * file GDAL cannot open yields the default facts, so statisticsWithoutError stays false.
 */
#include "testing/raster_facts.h"

#include <cpl_error.h>
#include <gdal.h>

namespace testing_support {

RasterFacts readRasterFacts(const std::string& path) {
    GDALAllRegister();
    RasterFacts facts;
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (dataset == nullptr) {
        return facts;
    }
    const char* interleave = GDALGetMetadataItem(dataset, "INTERLEAVE", "IMAGE_STRUCTURE");
    facts.interleave = interleave != nullptr ? interleave : "";
    facts.overviewCount = GDALGetOverviewCount(GDALGetRasterBand(dataset, 1));
    facts.statisticsWithoutError = true;
    for (int band = 1; band <= GDALGetRasterCount(dataset); ++band) {
        GDALRasterBandH handle = GDALGetRasterBand(dataset, band);
        std::array<double, 4> figures{};
        // With force FALSE, GDAL only reports statistics already stored and computes none.
        const bool stored = GDALGetRasterStatistics(handle, FALSE, FALSE, &figures[0], &figures[1],
                                                    &figures[2], &figures[3]) == CE_None;
        // The optional takes a copy here, before the forced call below overwrites `figures`.
        facts.storedStatistics.push_back(stored ? std::optional(figures) : std::nullopt);
        // Clearing the last error first lets the check below catch an error posted during this
        // call even when it returns CE_None; the quiet handler keeps such errors out of the
        // output.
        CPLErrorReset();
        CPLPushErrorHandler(CPLQuietErrorHandler);
        const CPLErr computed = GDALGetRasterStatistics(handle, FALSE, TRUE, &figures[0],
                                                        &figures[1], &figures[2], &figures[3]);
        CPLPopErrorHandler();
        facts.statisticsWithoutError =
            facts.statisticsWithoutError && computed == CE_None && CPLGetLastErrorType() == CE_None;
    }
    GDALClose(dataset);
    return facts;
}

}  // namespace testing_support
