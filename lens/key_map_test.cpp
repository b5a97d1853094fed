/*
 * Checks the key mapping with tables of inputs and the commands expected from them. It also checks
 * that the help box text from viewer_commands and the --help guide both list every key, and every
 * line of keyGuide, in their own layouts.
 */
#include "lens/key_map.h"

#include <gtest/gtest.h>

#include "lens/viewer_commands.h"

namespace lens {
namespace {

using platform::Key;

TEST(KeyMapTest, CharactersAndKeysGiveTheirCommands) {
    // nullopt entries check that a character is refused, not merely left untested.
    const struct {
        char character;
        std::optional<Command> command;
    } characters[] = {
        {'h', Command::kHelp},
        {'r', Command::kReverseCommentary},
        {'s', Command::kToggleConstantPixels},
        {'t', Command::kToggleCommentary},
        {'x', Command::kNextPair},
        {'z', Command::kPreviousPair},
        {'X', Command::kNextPair},  // Caps Lock or Shift
        {' ', Command::kPlayPause},
        {'.', Command::kStepForward},
        {',', Command::kStepBack},
        {'+', Command::kFaster},  // the keypad's + types it too
        {'=', Command::kFaster},  // + without Shift on many layouts
        {'-', Command::kSlower},
        {'g', Command::kGreyPicture},
        {'f', Command::kFitView},
        {'l', Command::kToggleOverlays},
        {'L', Command::kToggleOverlays},
        {'k', Command::kToggleLegend},
        {'K', Command::kToggleLegend},
        {'p', Command::kSaveView},
        {'q', Command::kQuit},
        {'Q', Command::kQuit},
        {'a', std::nullopt},
        {'1', std::nullopt},
        {'?', std::nullopt},
        {'\x1b', std::nullopt},  // Escape is followed as a held key
    };
    for (const auto& c : characters) {
        // Streaming the character names the failing entry in the test output.
        EXPECT_EQ(commandOfCharacter(c.character), c.command) << c.character;
    }
    const struct {
        Key key;
        std::optional<Command> command;
    } keys[] = {
        {Key::kLeft, Command::kStepBack},
        {Key::kRight, Command::kStepForward},
        {Key::kPageUp, Command::kPreviousPair},
        {Key::kPageDown, Command::kNextPair},
        {Key::kHome, Command::kGrowthStart},
        {Key::kEnd, Command::kGrowthEnd},
        {Key::kF11, Command::kFullScreen},
        {Key::kEscape, std::nullopt},
        {Key::kF1, std::nullopt},
        {Key::kOther, std::nullopt},
    };
    for (const auto& c : keys) {
        // The key is printed as an int because an enum class has no stream output of its own.
        EXPECT_EQ(commandOfKey(c.key), c.command) << static_cast<int>(c.key);
    }
}

// The help box keeps the lines it always had, in their places, and lists every key of the guide;
// --help prints the same guide.
TEST(KeyMapTest, HelpAndUsageListEveryKey) {
    const std::string help = helpText();
    // The help box must begin with "Press the key" and the first four guide lines, each indented
    // by three spaces, in this order.
    EXPECT_TRUE(help.starts_with(
        "Press the key\n"
        "   [H] for help\n"
        "   [Z]/[X] to turn to the previous/next map\n"
        "   [R] to reverse the color of the commentary (probably including the legend)\n"
        "   [S] to show/hide constant pixels, annotations and static elements (e.g., north "
        "arrow and scale bar)\n"));
    // The [T] line must be followed directly by two empty lines.
    EXPECT_NE(help.find("   [T] to show/hide the commentary\n\n\n"), std::string::npos);
    const std::string usage = keyGuideText();
    // Some entries are parts of descriptions, such as "row 0 at the top", so the descriptions are
    // checked as well as the key names.
    for (const char* key :
         {"[Page Up]/[Page Down]", "[Right]/[Left]", "[Home]/[End]", "[+]/[-]", "[L]", "[K]", "[P]",
          "[F11]", "[Q]", "the pointer", "the mouse wheel", "row 0 at the top"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
        EXPECT_NE(usage.find(key), std::string::npos) << key;
    }
    for (const GuideLine& line : keyGuide()) {
        // In the help box each guide line is three spaces, its keys, one space and its
        // description.
        EXPECT_NE(help.find("   " + std::string(line.keys) + " " + std::string(line.does) + "\n"),
                  std::string::npos)
            << line.keys;
        // For the usage text only the description and line end are checked, because the keys there
        // are padded to different widths.
        EXPECT_NE(usage.find(std::string(line.does) + "\n"), std::string::npos) << line.keys;
    }
}

}  // namespace
}  // namespace lens
