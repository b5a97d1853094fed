// The legend readers on arbitrary bytes: a QGIS style (any XML, broken tags, references) and a
// legend table (any separators, quotes, encodings) are each read or refused with a reason,
// without reading outside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/legend_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto style = common::parseQgisStyle(text, "style");
    auto table = common::parseLegendTable(text, "table");
    const bool isTable = common::isLegendTable(text);
    const auto colour = common::parseColour(text);
    volatile std::size_t sink = (style ? style->entries().size() : style.reason().size()) +
                                (table ? table->entries().size() : table.reason().size()) +
                                (isTable ? 1 : 0) + (colour ? colour->red : 0);
    (void)sink;
    return 0;
}
