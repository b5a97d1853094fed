/*
 * Creates and inspects GeoTIFF files for tests through GDAL's C API. writeGeoTiff builds a GTiff
 * dataset from bands of doubles that GDAL converts to the requested type as it writes. It can also
 * set a geotransform, an EPSG projection, a NoData value and band descriptions, plus a colour
 * table and category names on the first band. writeEmptyGeoTiff makes a sparse tiled file without
 * writing pixels, and cropGeoTiff cuts a window and a range of bands out of a file with
 * gdal_translate's library form. readGeoTiffBand and readGeoTiffInfo read back values and
 * metadata, and every entry point calls GDALAllRegister before any other GDAL call.
 */
#include "testing/geotiff_writing.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {
namespace {

// Holds strings and a null-terminated array of pointers into them, the list form GDAL takes; an
// Options must outlive every call given its list().
struct Options {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    explicit Options(std::vector<std::string> given) : texts(std::move(given)) {
        for (auto& text : texts) {
            pointers.push_back(text.data());
        }
        // The final null ends the list: {"-b", "1"} gives three pointers, the last of them null.
        pointers.push_back(nullptr);
    }
    char** list() { return pointers.data(); }
};

void setProjection(GDALDatasetH dataset, int epsg) {
    // An epsg of 0 means no projection is set.
    if (epsg == 0) {
        return;
    }
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(reference, epsg);
    char* wkt = nullptr;
    OSRExportToWkt(reference, &wkt);
    GDALSetProjection(dataset, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(reference);
}

// A colour table entry always gets 255 as its fourth component.
void describeFirstBand(GDALRasterBandH band, const GeoTiffOptions& options) {
    if (!options.colorTable.empty()) {
        GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
        for (std::size_t i = 0; i < options.colorTable.size(); ++i) {
            const auto& colour = options.colorTable[i];
            const GDALColorEntry entry{colour[0], colour[1], colour[2], 255};
            GDALSetColorEntry(table, static_cast<int>(i), &entry);
        }
        GDALSetRasterColorTable(band, table);
        GDALDestroyColorTable(table);
    }
    if (!options.categoryNames.empty()) {
        Options names(options.categoryNames);
        GDALSetRasterCategoryNames(band, names.list());
    }
}

}  // namespace

// Pixel i of band index b holds (i * 7 + b * 31) % 256, which fits Byte and differs between bands:
// band index 1, pixel 40 gives (280 + 31) % 256 = 55.
std::vector<std::vector<double>> patternedByteBands(int count, std::int32_t width,
                                                    std::int32_t height) {
    std::vector<std::vector<double>> bands(static_cast<std::size_t>(count));
    for (int band = 0; band < count; ++band) {
        for (std::int32_t i = 0; i < width * height; ++i) {
            bands[static_cast<std::size_t>(band)].push_back((i * 7 + band * 31) % 256);
        }
    }
    return bands;
}

void writeGeoTiff(const std::string& path, std::int32_t width, std::int32_t height,
                  const std::vector<std::vector<double>>& bands, const GeoTiffOptions& options) {
    GDALAllRegister();
    // GDAL marks three or four Byte bands red, green and blue unless told otherwise; the tests
    // ask for a picture by name.
    std::vector<std::string> creationOptions = options.creationOptions;
    // The default is pushed last, so if the caller already set PHOTOMETRIC, pop_back removes
    // exactly the default and the caller's choice, such as RGB, stands.
    creationOptions.push_back("PHOTOMETRIC=MINISBLACK");
    for (const auto& option : options.creationOptions) {
        if (option.starts_with("PHOTOMETRIC=")) {
            creationOptions.pop_back();
            break;
        }
    }
    Options creation(creationOptions);
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), width, height,
                                      static_cast<int>(bands.size()),
                                      GDALGetDataTypeByName(options.type.c_str()), creation.list());
    if (dataset == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    if (options.transform != kNoTransform) {
        GDALSetGeoTransform(dataset, const_cast<double*>(options.transform.data()));
    }
    setProjection(dataset, options.epsg);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // GDAL numbers bands from 1, the vectors from 0.
        GDALRasterBandH band = GDALGetRasterBand(dataset, static_cast<int>(i) + 1);
        // descriptions may be shorter than bands; bands past its end get no description.
        if (i < options.descriptions.size()) {
            GDALSetDescription(band, options.descriptions[i].c_str());
        }
        if (options.noData) {
            GDALSetRasterNoDataValue(band, *options.noData);
        }
        if (i == 0) {
            describeFirstBand(band, options);
        }
        // Each vector must hold width * height values, top row first; they are passed as
        // GDT_Float64 and GDAL converts them to the file's type.
        if (GDALRasterIO(band, GF_Write, 0, 0, width, height, const_cast<double*>(bands[i].data()),
                         width, height, GDT_Float64, 0, 0) != CE_None) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    GDALClose(dataset);
}

void writeEmptyGeoTiff(const std::string& path, std::int32_t width, std::int32_t height,
                       int bandCount) {
    GDALAllRegister();
    // No pixels are written, and SPARSE_OK lets GDAL leave the unwritten blocks out of the file.
    Options creation({"BIGTIFF=YES", "TILED=YES", "SPARSE_OK=TRUE", "PHOTOMETRIC=MINISBLACK"});
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), width, height,
                                      bandCount, GDT_Byte, creation.list());
    if (dataset == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    GDALClose(dataset);
}

void cropGeoTiff(const std::string& source, const std::string& path, int firstBand, int lastBand,
                 std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height) {
    GDALAllRegister();
    // -srcwin takes the window's column, row, width and height in source pixels, and each -b keeps
    // one band: 1 to 4 gives -b 1 -b 2 -b 3 -b 4.
    std::vector<std::string> arguments = {"-of",
                                          "GTiff",
                                          "-srcwin",
                                          std::to_string(column),
                                          std::to_string(row),
                                          std::to_string(width),
                                          std::to_string(height)};
    for (int band = firstBand; band <= lastBand; ++band) {
        arguments.insert(arguments.end(), {"-b", std::to_string(band)});
    }
    Options list(arguments);
    GDALTranslateOptions* options = GDALTranslateOptionsNew(list.list(), nullptr);
    GDALDatasetH input = GDALOpen(source.c_str(), GA_ReadOnly);
    if (input == nullptr) {
        throw std::runtime_error("cannot open " + source);
    }
    GDALDatasetH output = GDALTranslate(path.c_str(), input, options, nullptr);
    GDALTranslateOptionsFree(options);
    GDALClose(input);
    if (output == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    GDALClose(output);
}

// width and height are outputs, set from the file; the values come as doubles, top row first,
// whatever the stored type.
std::vector<double> readGeoTiffBand(const std::string& path, int band, std::int32_t& width,
                                    std::int32_t& height) {
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (dataset == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    width = GDALGetRasterXSize(dataset);
    height = GDALGetRasterYSize(dataset);
    std::vector<double> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const CPLErr read = GDALRasterIO(GDALGetRasterBand(dataset, band), GF_Read, 0, 0, width, height,
                                     values.data(), width, height, GDT_Float64, 0, 0);
    // The dataset is closed before the result is checked, so a failed read does not leave it open.
    GDALClose(dataset);
    if (read != CE_None) {
        throw std::runtime_error("cannot read " + path);
    }
    return values;
}

GeoTiffInfo readGeoTiffInfo(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (dataset == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    GeoTiffInfo info;
    info.bandCount = GDALGetRasterCount(dataset);
    for (int number = 1; number <= info.bandCount; ++number) {
        GDALRasterBandH band = GDALGetRasterBand(dataset, number);
        info.descriptions.emplace_back(GDALGetDescription(band));
        int hasNoData = 0;
        const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
        // Each band adds one entry, nullopt when it has no NoData, so noData lines up with
        // descriptions.
        info.noData.push_back(hasNoData ? std::optional<double>(noData) : std::nullopt);
    }
    if (info.bandCount > 0) {
        // The type is taken from band 1 alone; a file without bands keeps the default.
        info.type = GDALGetDataTypeName(GDALGetRasterDataType(GDALGetRasterBand(dataset, 1)));
    }
    std::array<double, 6> transform{};
    if (GDALGetGeoTransform(dataset, transform.data()) == CE_None) {
        info.transform = transform;
    }
    OGRSpatialReferenceH system = GDALGetSpatialRef(dataset);
    if (system != nullptr) {
        // The root authority code, such as "4326", is parsed with atoi; a missing code gives 0.
        const char* code = OSRGetAuthorityCode(system, nullptr);
        info.epsg = code != nullptr ? std::atoi(code) : 0;
    }
    GDALClose(dataset);
    return info;
}

}  // namespace testing_support
