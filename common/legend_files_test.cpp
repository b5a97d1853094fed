/*
 * Tests the legend readers: parseColour on single colours, isLegendTable and parseLegendTable on
 * delimited tables, and parseQgisStyle on QGIS style XML, including the refusals each one gives.
 * Most tests loop over a case table under SCOPED_TRACE, so a failing expectation names the input
 * that failed. Refusals are checked by prefix, with rfind(reason, 0) == 0, so only the start of
 * each message is fixed and its tail may change. The local isWholeUtf8 helper backs the test that
 * long echoed fields are cut without splitting a multi-byte character.
 */
#include "common/legend_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

// ColorPixel's brace initialiser takes blue, green, red, the order the readers also build it in,
// so this helper lets the cases name colours as red, green, blue.
ColorPixel rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {blue, green, red};
}

TEST(LegendColour, ReadsHexAndCommaColoursAndRefusesTheRest) {
    struct Case {
        std::string text;
        std::optional<ColorPixel> expected;
    };
    // Accepted: hex with surrounding spaces (trimmed), upper-case hex digits, an eight-digit hex
    // whose last pair is dropped, and comma lists of three or four channels with spaces. Refused:
    // five hex digits, a non-hex digit, hex without '#', a channel of 256 or -1, only two
    // channels, and empty text.
    const Case cases[] = {
        {"#1f8d49", rgb(0x1f, 0x8d, 0x49)},
        {" #D4271E ", rgb(0xd4, 0x27, 0x1e)},
        {"#d4271eff", rgb(0xd4, 0x27, 0x1e)},
        {"12,200,3", rgb(12, 200, 3)},
        {"12, 200, 3, 255", rgb(12, 200, 3)},
        {"#1f8d4", std::nullopt},
        {"#1g8d49", std::nullopt},
        {"1f8d49", std::nullopt},
        {"12,256,3", std::nullopt},
        {"12,-1,3", std::nullopt},
        {"12,200", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the optionals checks both that a colour was found and which one, so a case
        // expecting nullopt fails if any colour comes back.
        EXPECT_EQ(parseColour(c.text), c.expected);
    }
}

// The MapBiomas table as it is shipped: a byte order mark, ";" between fields, "Class_ID" and
// "Color" columns, an English and a Portuguese name; two classes share one colour and stay two.
TEST(LegendTable, ReadsTheMapBiomasTable) {
    // The header holds ';', so ';' is the separator for every line. "Class_ID" becomes the key
    // "classid", a value-column name. Both "Description" and "Descricao" are name columns, and
    // "description" comes earlier in the name list, so the English name is taken. The blank "\r\n"
    // line is skipped.
    const std::string text =
        "\xEF\xBB\xBF"
        "Class_ID;Level;Description;Descricao;Color\r\n"
        "3;2;Forest Formation;Forma\xC3\xA7\xC3\xA3o Florestal;#1f8d49\r\n"
        "24;2;Urban Area;\xC3\x81rea Urbanizada;#d4271e\r\n"
        "\r\n"
        "29;2;Rocky Outcrop;Afloramento Rochoso;#ffaa5f\r\n"
        "30;2;Mining;Minera\xC3\xA7\xC3\xA3o;#ffaa5f\r\n";
    // isLegendTable looks only at the header line, so it agrees here before the full parse runs.
    ASSERT_TRUE(isLegendTable(text));
    auto legend = parseLegendTable(text, "the table");
    ASSERT_TRUE(legend) << legend.reason();
    EXPECT_EQ(legend->source(), "the table");
    const std::vector<LegendEntry> expected = {
        {3, rgb(0x1f, 0x8d, 0x49), "Forest Formation"},
        {24, rgb(0xd4, 0x27, 0x1e), "Urban Area"},
        {29, rgb(0xff, 0xaa, 0x5f), "Rocky Outcrop"},
        {30, rgb(0xff, 0xaa, 0x5f), "Mining"},
    };
    // Entries stay in row order, and 29 and 30 keep separate entries though their colours are
    // equal.
    EXPECT_EQ(legend->entries(), expected);
}

TEST(LegendTable, TakesColumnsByTheirNamesInAnyOrder) {
    struct Case {
        std::string text;
        std::vector<LegendEntry> expected;
    };
    // First case: r, g, b columns and no name column give an empty name. Second: "value" precedes
    // "class" among the value names, so Value holds the values and Class the names; the quoted
    // "0,70,200" stays one field. Third: ';' separates, the quoted label keeps its ';', and the
    // "code" column holds -4. Fourth: "1.0" reads as 1, and the second row with value 1 is
    // expected to leave only the first entry.
    const Case cases[] = {
        {"value,r,g,b\n7,1,2,3\n", {{7, rgb(1, 2, 3), ""}}},
        {"Class,Value,Colour\nWater,9,\"0,70,200\"\n", {{9, rgb(0, 70, 200), "Water"}}},
        {"label;red;green;blue;code\n\"Crops; dry\";10;20;30;-4\n",
         {{-4, rgb(10, 20, 30), "Crops; dry"}}},
        {"ID,Color,Name\n1.0,#000001,a\n1,#000002,second of 1\n", {{1, rgb(0, 0, 1), "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto legend = parseLegendTable(c.text, "");
        ASSERT_TRUE(legend) << legend.reason();
        EXPECT_EQ(legend->entries(), c.expected);
    }
}

TEST(LegendTable, NamesTheLineThatDoesNotParse) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // Line numbers count from 1 at the header. The r,g,b row has no blue field, so the missing
    // channel fails; "1.5" has a non-zero fraction; a header with no rows lists no class and so
    // carries no line number.
    const Case cases[] = {
        {"year,area\n1990,3\n", "line 1: the header names no value column"},
        {"value,color\n1,#000000\nx,#000000\n", "line 3: the value \"x\" is no whole number"},
        {"value,color\n1,#00000\n", "line 2: the colour \"#00000\" is neither #rrggbb nor r,g,b"},
        {"value,r,g,b\n1,2,3\n", "line 2: the red, green and blue must each be"},
        {"value,color\n1.5,#000000\n", "line 2: the value \"1.5\" is no whole number"},
        {"value;color\n", "the table lists no class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto legend = parseLegendTable(c.text, "");
        ASSERT_FALSE(legend);
        EXPECT_EQ(legend.reason().rfind(c.reason, 0), 0u) << legend.reason();
    }
    // A header without a value column is not taken for a table; a header alone is, though parsing
    // it fails for want of rows.
    EXPECT_FALSE(isLegendTable("year,area\n1990,3\n"));
    EXPECT_TRUE(isLegendTable("value,color\n"));
}

// True when `text` is whole UTF-8: every lead byte followed by its continuation bytes.
bool isWholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The byte length follows from the lead byte: below 0x80 one, from 0xF0 four, from 0xE0
        // three, otherwise two.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // A continuation byte (10xxxxxx) in lead position, or a sequence running past the end,
        // means a character was cut. Example: "\xC3" alone has length 2 but only one byte, so it
        // is refused.
        if ((lead & 0xC0) == 0x80 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// A field the message quotes is cut to a length a console line holds, with an ellipsis mark,
// between characters: a field of 200 KB is not echoed whole.
TEST(LegendFiles, CutTheFieldsTheyEchoInARefusal) {
    // 200,000 digits, far more than the 200-byte bound the checks below set for a whole reason.
    const std::string huge(200'000, '7');
    // Two bytes a character after "xy": both cuts of 80 bytes would fall inside one.
    const std::string accented = "xy" + [] {
        std::string text;
        for (int i = 0; i < 150; ++i) {
            text += "\xC3\xA9";  // é
        }
        return text;
    }();
    // Each case holds a parse already run and the prefix its refusal must start with; the "x"
    // after the digits makes the value unreadable, and the tag case leaves its tag unclosed.
    const struct {
        const char* what;
        platform::Result<Legend> parsed;
        std::string start;  // how the reason begins, up to the field's first characters
    } cases[] = {
        {"a table's value", parseLegendTable("value,color\n" + huge + "x,#000000\n", ""),
         "line 2: the value \"7777"},
        {"a table's colour", parseLegendTable("value,color\n1,#" + huge + "\n", ""),
         "line 2: the colour \"#777"},
        {"a table's value of two-byte characters",
         parseLegendTable("value,color\n" + accented + ",#000000\n", ""),
         "line 2: the value \"xy\xC3\xA9"},
        {"a style's value",
         parseQgisStyle("<rasterrenderer type=\"paletted\"><paletteEntry value=\"" + huge +
                            "x\" color=\"#000000\"/></rasterrenderer>",
                        ""),
         "line 1: the value \"7777"},
        {"a style's tag", parseQgisStyle("<rasterrenderer type=\"paletted\"><" + huge, ""),
         "line 1: the tag <7777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.parsed);
        const std::string& reason = c.parsed.reason();
        // Four checks per refusal: the expected prefix, a length under 200 bytes, the ellipsis
        // mark U+2026 that shows a cut, and no split character.
        EXPECT_EQ(reason.rfind(c.start, 0), 0u) << reason.substr(0, 200);
        EXPECT_LT(reason.size(), 200u) << reason.substr(0, 200);
        EXPECT_NE(reason.find("\u2026"), std::string::npos) << reason.substr(0, 200);
        EXPECT_TRUE(isWholeUtf8(reason)) << reason.substr(0, 200);
    }
}

// A paletted renderer as QGIS writes it, with a vector symbol before it whose tags must not be
// taken for the raster's entries, a comment, references in a label and an alpha.
TEST(QgisStyle, ReadsAPalettedRenderer) {
    // Traps the reader must pass: the paletteEntry under elevation comes before any raster
    // renderer and is ignored; the commented-out entry goes with its comment; the second label has
    // spaces around '=', single quotes and named, hex and decimal references; alpha is ignored;
    // the entry after </rasterrenderer> is never read because scanning stops there.
    const std::string text = R"(<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>
<qgis version="3.28.3-Firenze">
  <elevation><profileLineSymbol><symbol type="line">
    <paletteEntry value="99" color="#ffffff" label="not the raster's"/>
  </symbol></profileLineSymbol></elevation>
  <pipe>
    <rasterrenderer band="1" opacity="1" type="paletted">
      <!-- <paletteEntry value="1" color="#000000"/> -->
      <colorPalette>
        <paletteEntry label="Forest Formation" alpha="255" value="3" color="#1f8d49"/>
        <paletteEntry label = 'Rocks &amp; &#x3c;sand&gt; &#233;' value="29" color="#FFAA5F"/>
      </colorPalette>
    </rasterrenderer>
    <paletteEntry value="5" color="#010203" label="after the renderer"/>
  </pipe>
</qgis>
)";
    auto legend = parseQgisStyle(text, "the style");
    ASSERT_TRUE(legend) << legend.reason();
    const std::vector<LegendEntry> expected = {
        {3, rgb(0x1f, 0x8d, 0x49), "Forest Formation"},
        {29, rgb(0xff, 0xaa, 0x5f), "Rocks & <sand> \xC3\xA9"},
    };
    EXPECT_EQ(legend->entries(), expected);
}

// A style reaches no other file: an entity it declares, even one that names a file, is no
// reference the reader knows, so it stays as written.
TEST(QgisStyle, ReadsNoFileAnEntityNames) {
    // The DOCTYPE declaration is skipped up to its first '>', and "&secret;" is neither a
    // predefined entity nor a numeric reference, so the label keeps it verbatim and nothing
    // outside the text is read.
    const std::string text = R"(<!DOCTYPE qgis [<!ENTITY secret SYSTEM "file:///etc/passwd">]>
<qgis><pipe><rasterrenderer type="paletted">
  <paletteEntry value="1" color="#000000" label="&secret;"/>
</rasterrenderer></pipe></qgis>
)";
    auto legend = parseQgisStyle(text, "the style");
    ASSERT_TRUE(legend) << legend.reason();
    ASSERT_EQ(legend->entries().size(), 1u);
    EXPECT_EQ(legend->entries()[0].name, "&secret;");
}

TEST(QgisStyle, ReadsAnExactPseudocolourRampAndRefusesOtherRenderers) {
    // Under an EXACT colour ramp the entry tag is <item>; "1.0000" reads as 1 because a zero
    // fraction is allowed.
    const std::string exact = R"(<qgis><pipe>
<rasterrenderer type="singlebandpseudocolor" band="1"><rastershader>
<colorrampshader colorRampType="EXACT" classificationMode="1">
<item alpha="255" value="1.0000" label="Agriculture" color="#ffff64"/>
<item alpha="255" value="2" label="Forest" color="#006400"/>
</colorrampshader></rastershader></rasterrenderer></pipe></qgis>)";
    auto legend = parseQgisStyle(exact, "");
    ASSERT_TRUE(legend) << legend.reason();
    const std::vector<LegendEntry> expected = {{1, rgb(255, 255, 100), "Agriculture"},
                                               {2, rgb(0, 100, 0), "Forest"}};
    EXPECT_EQ(legend->entries(), expected);

    struct Case {
        std::string text;
        std::string reason;
    };
    const Case refused[] = {
        {R"(<qgis><rasterrenderer type="singlebandpseudocolor"><colorrampshader
colorRampType="INTERPOLATED"><item value="1" color="#000000"/></colorrampshader>
</rasterrenderer></qgis>)",
         "the style's raster renderer (singlebandpseudocolor) gives no colour"},
        {R"(<qgis><rasterrenderer type="singlebandgray"/></qgis>)",
         "the style's raster renderer (singlebandgray) gives no colour"},
        {R"(<qgis><renderer-v2 type="categorizedSymbol"/></qgis>)",
         "the style holds no raster renderer"},
        {"<qgis>\n<rasterrenderer type=\"paletted\">\n<paletteEntry value=\"x\" "
         "color=\"#000000\"/>",
         "line 3: the value \"x\" of <paletteEntry> is no whole number"},
        {"<qgis><rasterrenderer type=\"paletted\"><paletteEntry value=\"1\" color=\"red\"/>",
         "line 1: the colour \"red\" of <paletteEntry> is not #rrggbb"},
        {"<qgis>\n<rasterrenderer type=paletted>", "line 2: the attribute type of"},
        {"<qgis>\n<rasterrenderer type=\"paletted", "line 2: the value of type of"},
        {"<qgis><!-- never closed", "line 1: a comment or declaration is not closed"},
        {"<qgis><rasterrenderer type=\"paletted\"", "line 1: the tag <rasterrenderer is not"},
        {"", "the style holds no raster renderer"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        auto refusal = parseQgisStyle(c.text, "");
        ASSERT_FALSE(refusal);
        EXPECT_EQ(refusal.reason().rfind(c.reason, 0), 0u) << refusal.reason();
    }
}

}  // namespace
}  // namespace common
