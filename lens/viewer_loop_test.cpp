#include "lens/viewer_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/console_report.h"
#include "lens/fake_window.h"
#include "lens/pixel_readout.h"
#include "lens/viewer_commands.h"
#include "series/growth_decor.h"
#include "testing/film_reading.h"
#include "testing/test_series.h"

namespace lens {
namespace {

using fake::happened;
using fake::Kind;
using fake::pressed;
using fake::released;
using fake::Step;
using fake::typed;
using platform::Key;
using testing_support::TemporaryDirectory;

// Characters 10 pixels wide, drawn as nothing.
CommentaryFont silentFont() {
    return {
        [](std::string_view text) { return static_cast<std::int32_t>(text.size()) * 10; },
        [](platform::Canvas&, std::int32_t, std::int32_t, std::string_view, platform::Colour) {}};
}

// The window title of the grey picture of pair `map` - 1: the status line, then the years of the
// pair, of the five maps named 0 to 4 (four pairs) or of the test series (two).
std::string title(std::int32_t map, std::int32_t pairs, bool on) {
    const std::vector<std::string> labels = pairs == 4
                                                ? std::vector<std::string>{"0", "1", "2", "3", "4"}
                                                : std::vector<std::string>{"1990", "2000", "2010"};
    return formatStatusLine(map - 1, pairs, on) + "   " + labels[map - 1] + " -> " + labels[map];
}

class ViewerLoopTest : public ::testing::Test {
  protected:
    // Five maps (four pairs) of the test series' first map; no order steps in any pair.
    void prepareFiveMaps(const std::string& commentary = "") {
        for (int i = 0; i < 5; ++i) {
            const std::string path = folder_.file("[map]" + std::to_string(i) + ".bmp");
            testing_support::writeBmp(path, testing_support::test_series::seriesMap(0));
        }
        testing_support::writeBytes(folder_.file("SequenceMap.dat"),
                                    testing_support::intBytes({4, 0, 0, 0, 0}));
        if (!commentary.empty()) {
            testing_support::writeBytes(
                folder_.file("Commentary.txt"),
                std::vector<std::uint8_t>(commentary.begin(), commentary.end()));
        }
        showFirstPair(folder_);
        data_->readCommentary(silentFont().measure);
    }

    // Runs the loop in a 640 x 480 window with frames of 18 x 37 pixels; F1 gets windows from
    // `reopen` (none by default: every F1 fails).
    bool run(std::deque<Step> script, WindowOpener reopen = nullptr,
             const std::function<void(ViewerLoop&)>& configure = nullptr) {
        if (!reopen) {
            reopen = [](const std::string&) -> platform::Result<std::unique_ptr<platform::Window>> {
                return platform::Failure{"no display"};
            };
        }
        ViewerDisplay display;
        display.commentaryShown = data_->hasCommentary();
        ViewerLoop loop(
            *viewer_, display, silentFont(),
            std::make_unique<fake::FakeWindow>(platform::Size{640, 480}, platform::Size{18, 37},
                                               std::move(script), record_),
            reopen, [this] { return now_; });
        if (configure) {
            configure(loop);
        }
        const bool complete = loop.run().ok();
        display_ = loop.display();
        return complete;
    }

    // The three-map test series: pair 0 grows in two steps, pair 1 in one.
    void prepareTestSeries() {
        testing_support::test_series::writeSeries(folder_);
        showFirstPair(folder_);
    }

    // Opens the series in `folder` and shows its first pair.
    void showFirstPair(const TemporaryDirectory& folder) {
        viewer_.reset();
        data_.emplace(testing_support::test_series::openSeriesData(folder));
        viewer_.emplace(*data_);
        platform::Status shown = viewer_->showPair(0);
        ASSERT_TRUE(shown) << shown.reason();
    }

    TemporaryDirectory folder_;
    std::optional<series::SeriesData> data_;
    std::optional<SequenceViewer> viewer_;
    fake::WindowRecord record_;
    ViewerDisplay display_;
    std::uint32_t now_ = 0;  // the loop's clock
};

// The title while pair `pair` of the test series grows.
std::string growing(std::int32_t pair, const std::string& rest) {
    const char* years[] = {"1990", "2000", "2010"};
    return std::string(years[pair]) + " -> " + years[pair + 1] + "   step " + rest +
           "   [Space] play/pause, [H] help";
}

// The canvas a 640 x 480 window (no band) shows of `picture` at `target`,
// drawn sharp or averaged, on black.
platform::Canvas expectedCanvas(const platform::PixelBuffer& picture, platform::Rect target,
                                bool sharp) {
    platform::Canvas canvas(640, 480);
    if (sharp) {
        canvas.drawNearest(picture, target);
    } else {
        canvas.drawStretched(picture, target);
    }
    return canvas;
}

void expectSameCanvas(const platform::Canvas& shown, const platform::Canvas& expected) {
    ASSERT_EQ(shown.width(), expected.width());
    for (std::int32_t y = 0; y < shown.height(); ++y) {
        for (std::int32_t x = 0; x < shown.width(); ++x) {
            ASSERT_EQ(shown.at(x, y), expected.at(x, y)) << x << ", " << y;
        }
    }
}

// The characters of `keys` typed one after the other, then Escape.
std::deque<Step> typing(const std::string& keys) {
    std::deque<Step> script;
    for (char c : keys) {
        script.push_back(typed(c));
    }
    script.push_back(pressed(Key::kEscape));
    return script;
}

TEST_F(ViewerLoopTest, KeyCommandsStepThroughThePairsAndToggleTheConstantPixels) {
    prepareFiveMaps();
    ASSERT_EQ(viewer_->windowTitle(), title(1, 4, true));
    EXPECT_EQ(viewer_->windowTitle(),
              "mapID: 1/4 [constant pixels - ON]   Press the key [Z]/[X] to turn to the "
              "previous/next map and the key [H] for help   0 -> 1");
    const struct {
        const char* keys;
        std::vector<std::string> titles;
        std::int32_t pair;
    } cases[] = {
        {"xxxx", {title(2, 4, true), title(3, 4, true), title(4, 4, true)}, 3},
        {"xxxxz", {title(2, 4, true), title(3, 4, true), title(4, 4, true), title(3, 4, true)}, 2},
        {"z", {title(1, 4, true)}, 0},
        {"ss", {title(1, 4, false), title(1, 4, true)}, 0},
        {"sx", {title(1, 4, false), title(2, 4, false)}, 1},
        // Caps Lock (or Shift): the same commands
        {"XXZSS",
         {title(2, 4, true), title(3, 4, true), title(2, 4, true), title(2, 4, false),
          title(2, 4, true)},
         1},
        {"tr?1", {}, 0},  // no commentary to show or reverse; other characters
    };
    for (const auto& c : cases) {
        platform::Status shown = viewer_->showPair(0);
        ASSERT_TRUE(shown) << shown.reason();
        platform::Status toggled = viewer_->setConstantPixels(true);
        ASSERT_TRUE(toggled) << toggled.reason();
        record_ = {};
        EXPECT_TRUE(run(typing(c.keys))) << c.keys;
        EXPECT_EQ(record_.titles, c.titles) << c.keys;
        EXPECT_EQ(viewer_->currentPair(), c.pair) << c.keys;
        EXPECT_TRUE(record_.messages.empty()) << c.keys;
    }
}

TEST_F(ViewerLoopTest, STwiceReturnsToTheFirstImage) {
    TemporaryDirectory series;
    testing_support::test_series::writeSeries(series);
    showFirstPair(series);
    const auto first = viewer_->composedImage().bytes;
    platform::PictureBytes hidden;
    ASSERT_TRUE(run({typed('s'), [&] { hidden = viewer_->composedImage().bytes; }, typed('s'),
                     pressed(Key::kEscape)}));
    EXPECT_NE(hidden, first);
    EXPECT_EQ(viewer_->composedImage().bytes, first);
    EXPECT_EQ(record_.titles, (std::vector<std::string>{title(1, 2, false), title(1, 2, true)}));
}

TEST_F(ViewerLoopTest, ZAtTheFirstPairDrawsTheSameImageAgain) {
    prepareFiveMaps();
    int presentsBefore = 0;
    // Each action starts an idle turn: the first draws the window, the second has nothing to do.
    ASSERT_TRUE(run({[] {}, [&] { presentsBefore = record_.presents; }, typed('z'), [] {},
                     pressed(Key::kEscape)}));
    EXPECT_EQ(presentsBefore, 1);
    EXPECT_EQ(record_.presents, 2);
    EXPECT_EQ(record_.titles, (std::vector<std::string>{title(1, 4, true)}));
}

TEST_F(ViewerLoopTest, CommentaryIsShownHiddenAndReversedByItsKeys) {
    prepareFiveMaps("[2]Forest\n");
    ASSERT_TRUE(data_->hasCommentary());
    const struct {
        const char* keys;
        bool shown;
        bool reversed;
    } cases[] = {
        {"", true, false},   {"r", true, true},   {"rr", true, false},  {"t", false, false},
        {"tt", true, false}, {"rt", false, true}, {"trt", true, false},  // r hidden: nothing
        {"RT", false, true},                                             // Caps Lock: as r and t
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(run(typing(c.keys))) << c.keys;
        EXPECT_EQ(display_.commentaryShown, c.shown) << c.keys;
        EXPECT_EQ(display_.commentaryReversed, c.reversed) << c.keys;
    }
}

TEST_F(ViewerLoopTest, TClearsTheWindowAndDrawsThePictureInItsNewPlace) {
    prepareFiveMaps("[2]Forest\n");
    ASSERT_TRUE(run({[&] {}, typed('t'), [&] {}, pressed(Key::kEscape)}));
    ASSERT_TRUE(record_.lastCanvas);
    const platform::Canvas& canvas = *record_.lastCanvas;
    // Without the band the 4 x 3 picture lies at (16, 12), 608 x 456; with it at (51, 65).
    EXPECT_NE(canvas.at(16, 12), platform::kBlack);
    EXPECT_EQ(canvas.at(0, 0), platform::kBlack);  // the band is gone
}

TEST_F(ViewerLoopTest, HelpShowsTheKeysAndTheAboutText) {
    prepareFiveMaps();
    ASSERT_TRUE(run(typing("h")));
    ASSERT_EQ(record_.messages.size(), 1u);
    const fake::Message& help = record_.messages[0];
    EXPECT_EQ(help.icon, platform::MessageIcon::kInformation);
    EXPECT_EQ(help.caption, "HELP");
    EXPECT_EQ(help.text, helpText());
    EXPECT_TRUE(help.text.starts_with("Press the key\n   [H] for help\n"));
    EXPECT_NE(help.text.find("   [T] to show/hide the commentary\n\n\n   maploom"),
              std::string::npos);
    const std::string banner = common::aboutBanner();
    EXPECT_TRUE(help.text.ends_with(banner.substr(banner.rfind('\n') + 1)));
    EXPECT_NE(help.text.find(".\n\n\n   Problems"), std::string::npos);
}

TEST_F(ViewerLoopTest, EscapeOrTheCloseBoxEndsTheLoop) {
    prepareFiveMaps();
    const struct {
        const char* what;
        std::deque<Step> script;
    } cases[] = {
        {"close box", {happened(Kind::kQuit)}},
        {"escape held", {pressed(Key::kEscape)}},
        {"escape pressed and released before an idle turn, then held",
         {pressed(Key::kEscape), released(Key::kEscape), [] {}, pressed(Key::kEscape)}},
    };
    for (const auto& c : cases) {
        record_ = {};
        EXPECT_TRUE(run(c.script)) << c.what;
    }
}

TEST_F(ViewerLoopTest, WaitsForEventsWhileMinimisedAndIgnoresEscapeThen) {
    prepareFiveMaps();
    bool restoredTurn = false;
    ASSERT_TRUE(run({[] {}, happened(Kind::kMinimised), pressed(Key::kEscape), [] {},
                     happened(Kind::kRestored), [&] { restoredTurn = true; }}));
    EXPECT_TRUE(restoredTurn);
    // An idle turn after drawing pauses (up to) 100 milliseconds; minimised it waits without
    // end for the next event rather than polling; a look right after an event does not wait.
    EXPECT_EQ(record_.waits, (std::vector<std::int32_t>{0, 100, 0, 0, -1, 0}));
}

TEST_F(ViewerLoopTest, IdleTurnsDrawOnlyWhenSomethingIsMarked) {
    prepareFiveMaps();
    ASSERT_TRUE(run({[] {}, [] {}, happened(Kind::kRedraw), [] {}, happened(Kind::kOther), [] {},
                     pressed(Key::kEscape)}));
    EXPECT_EQ(record_.presents, 2);  // at start and after the redraw
}

TEST_F(ViewerLoopTest, F1OpensANewWindowWithTheSameTitle) {
    prepareFiveMaps();
    fake::WindowRecord second;
    std::vector<std::string> openedWith;
    const auto reopen = [&](const std::string& title) {
        openedWith.push_back(title);
        return platform::Result<std::unique_ptr<platform::Window>>(
            std::make_unique<fake::FakeWindow>(
                platform::Size{640, 480}, platform::Size{},
                std::deque<Step>{[] {}, typed('x'), [] {}, pressed(Key::kEscape)}, second));
    };
    ASSERT_TRUE(run({typed('s'), pressed(Key::kF1), released(Key::kF1)}, reopen));
    EXPECT_EQ(openedWith, (std::vector<std::string>{title(1, 4, false)}));
    EXPECT_TRUE(record_.lastCanvas);  // the first window was closed
    EXPECT_EQ(second.presents, 2);    // drawn anew, and again after x
    EXPECT_EQ(second.titles, (std::vector<std::string>{title(2, 4, false)}));
}

// A held F1 repeats its key-down events, in the old window and then in the new one; the
// window is opened anew once.
TEST_F(ViewerLoopTest, AHeldF1OpensOneNewWindow) {
    prepareFiveMaps();
    fake::WindowRecord second;
    int opened = 0;
    const auto reopen = [&](const std::string&) {
        ++opened;
        std::deque<Step> script;
        for (int i = 0; i < 10 && opened < 5; ++i) {  // a repeat that reopens ends the chain
            script.insert(script.end(), {pressed(Key::kF1), [] {}});
        }
        script.insert(script.end(), {released(Key::kF1), [] {}, pressed(Key::kEscape)});
        return platform::Result<std::unique_ptr<platform::Window>>(
            std::make_unique<fake::FakeWindow>(platform::Size{640, 480}, platform::Size{},
                                               std::move(script), second));
    };
    ASSERT_TRUE(run({pressed(Key::kF1), [] {}, pressed(Key::kF1), pressed(Key::kF1), [] {},
                     pressed(Key::kF1), [] {}},
                    reopen));
    EXPECT_EQ(opened, 1);
}

TEST_F(ViewerLoopTest, FailuresEndTheLoopWithAnErrorBox) {
    prepareFiveMaps();
    EXPECT_FALSE(run({pressed(Key::kF1)}));
    ASSERT_EQ(record_.messages.size(), 1u);
    EXPECT_EQ(record_.messages[0].caption, "ERROR");
    EXPECT_EQ(record_.messages[0].text, "The viewer window cannot be opened again: no display");

    record_ = {};
    // Cut short where it lies: the viewer keeps the maps it showed open.
    testing_support::writeBytes(folder_.file("[map]1.bmp"), {'B'});
    EXPECT_FALSE(run(typing("xxx")));
    ASSERT_EQ(record_.messages.size(), 1u);
    EXPECT_EQ(record_.messages[0].icon, platform::MessageIcon::kError);
    EXPECT_NE(record_.messages[0].text.find("[map]1.bmp"), std::string::npos);
    EXPECT_EQ(viewer_->currentPair(), 1);  // the loop stopped at the first failure
}

// A record that no longer lists the pixels its maps change would draw growth where nothing
// changes: playing or turning to such a pair stops with the checker's report.
TEST_F(ViewerLoopTest, AStaleRecordEndsTheLoopWithTheCheckersReport) {
    const struct {
        const char* keys;
        std::size_t map;
        std::vector<std::string> rows;
        const char* report;
    } cases[] = {
        {" ",
         1,
         {"abbb", "aabb", "cccc"},
         "Sequence Data Error4!\n   In the pair \"[map]1990.bmp\" & \"[map]2000.bmp\": pixel "
         "(column 3, row 0 from the bottom) is listed with order value 0 but does not change.\n"
         "Sequence map data \"SequenceMap.dat\" Error!"},
        {"x",
         2,
         {"abbb", "aabb", "cccb"},
         "Sequence Data Error4!\n   In the pair \"[map]2000.bmp\" & \"[map]2010.bmp\": pixel "
         "(column 0, row 0 from the bottom) is listed with order value 0 but does not change.\n"
         "Sequence map data \"SequenceMap.dat\" Error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        record_ = {};
        prepareTestSeries();
        testing_support::writeBmp(folder_.file(testing_support::test_series::kMapNames[c.map]),
                                  testing_support::mapFromText(c.rows));
        EXPECT_FALSE(run(typing(c.keys)));
        ASSERT_EQ(record_.messages.size(), 1u);
        EXPECT_EQ(record_.messages[0].icon, platform::MessageIcon::kError);
        EXPECT_EQ(record_.messages[0].text, c.report);
    }
}

// Space plays the pair on show step by step as the clock moves, holds its last step, goes on to
// the next pair and stops at the last; the window then shows the last frame of the last pair.
TEST_F(ViewerLoopTest, SpacePlaysTheGrowthPairAfterPairAndStopsAtTheLast) {
    prepareTestSeries();
    auto at = [this](std::uint32_t time) { return Step([this, time] { now_ = time; }); };
    ASSERT_TRUE(run({typed(' '), at(50), at(100), at(100 + kHoldMilliseconds - 1),
                     at(100 + kHoldMilliseconds), at(1650), at(1650 + kHoldMilliseconds), at(9000),
                     pressed(Key::kEscape)}));
    const std::string playing = "   playing, 20 steps a second";
    EXPECT_EQ(record_.titles,
              (std::vector<std::string>{growing(0, "0/2" + playing), growing(0, "1/2" + playing),
                                        growing(0, "2/2" + playing), growing(1, "0/1" + playing),
                                        growing(1, "1/1" + playing), growing(1, "1/1   paused")}));
    EXPECT_EQ(viewer_->currentPair(), 1);
    auto last = data_->growthFrame(1);
    ASSERT_TRUE(last);
    last->stepTo(0);
    ASSERT_TRUE(record_.lastCanvas);
    expectSameCanvas(*record_.lastCanvas,
                     expectedCanvas(last->pixels(), {16, 12, 608, 456}, false));
}

TEST_F(ViewerLoopTest, StepKeysMoveThroughTheGrowthAndGReturnsToTheGreyPicture) {
    prepareTestSeries();
    std::deque<Step> script;
    for (char c : std::string(".., x.g")) {
        script.push_back(typed(c));
    }
    script.insert(script.end(), {[] {}, pressed(Key::kEscape)});
    ASSERT_TRUE(run(script));
    EXPECT_EQ(record_.titles, (std::vector<std::string>{
                                  growing(0, "0/2   paused"), growing(0, "1/2   paused"),
                                  growing(0, "2/2   paused"), growing(0, "1/2   paused"),
                                  growing(0, "1/2   playing, 20 steps a second"), title(2, 2, true),
                                  growing(1, "0/1   playing, 20 steps a second"),
                                  growing(1, "1/1   paused"), title(2, 2, true)}));
    expectSameCanvas(*record_.lastCanvas,
                     expectedCanvas(viewer_->composedImage(), {16, 12, 608, 456}, false));
}

// The wheel zooms about the pointer and the picture is drawn sharp; dragging moves it; f shows
// the whole picture again, averaged, at its placement.
TEST_F(ViewerLoopTest, TheWheelZoomsDraggingMovesAndFFitsAgain) {
    prepareTestSeries();
    const platform::Rect placement{16, 12, 608, 456};
    PictureView expected;
    expected.zoomAbout(placement, {0, 0, 640, 480}, {4, 3}, 300, 200, 3);
    expected.panBy({0, 0, 640, 480}, {4, 3}, 30, -10);
    const platform::Rect zoomed = expected.target(placement, {4, 3});
    ASSERT_TRUE(expected.sharp());
    std::optional<platform::Canvas> whileZoomed;
    ASSERT_TRUE(run({platform::WindowEvent{Kind::kWheel, 0, Key::kOther, 300, 200, 3},
                     platform::WindowEvent{Kind::kButtonDown, 0, Key::kOther, 100, 100},
                     platform::WindowEvent{Kind::kPointerMoved, 0, Key::kOther, 110, 95},
                     platform::WindowEvent{Kind::kPointerMoved, 0, Key::kOther, 130, 90},
                     platform::WindowEvent{Kind::kButtonUp, 0, Key::kOther, 130, 90},
                     platform::WindowEvent{Kind::kPointerMoved, 0, Key::kOther, 500, 400}, [] {},
                     pressed(Key::kEscape)}));
    expectSameCanvas(*record_.lastCanvas, expectedCanvas(viewer_->composedImage(), zoomed, true));
    record_ = {};
    ASSERT_TRUE(run({platform::WindowEvent{Kind::kWheel, 0, Key::kOther, 300, 200, 3}, [] {},
                     typed('f'), [] {}, pressed(Key::kEscape)}));
    expectSameCanvas(*record_.lastCanvas,
                     expectedCanvas(viewer_->composedImage(), placement, false));
}

// Arrows step, Home and End go to the ends of the growth, Page Up and Page Down change the pair
// (a held key repeats), q ends the loop at once.
TEST_F(ViewerLoopTest, ArrowsHomeEndAndPageKeysMoveAndQEnds) {
    prepareTestSeries();
    ASSERT_TRUE(run({pressed(Key::kEnd), pressed(Key::kHome), pressed(Key::kRight),
                     pressed(Key::kRight), pressed(Key::kRight), pressed(Key::kLeft),
                     pressed(Key::kPageDown), pressed(Key::kPageUp), typed('g'),
                     pressed(Key::kPageDown), pressed(Key::kPageDown), typed('q'), typed('z')}));
    EXPECT_EQ(record_.titles,
              (std::vector<std::string>{
                  growing(0, "0/2   paused"), growing(0, "2/2   paused"),  // End from the grey
                  growing(0, "0/2   paused"), growing(0, "1/2   paused"),
                  growing(0, "2/2   paused"), growing(0, "2/2   paused"),  // no step beyond
                  growing(0, "1/2   paused"), title(2, 2, true), growing(1, "0/1   paused"),
                  title(1, 2, true), growing(0, "0/2   paused"), title(1, 2, true),
                  title(2, 2, true)}));    // the last pair: a second Page Down does nothing
    EXPECT_EQ(viewer_->currentPair(), 1);  // z after q is not taken
}

// F11 fills the screen and gives the window back, once a press however long the key is held.
TEST_F(ViewerLoopTest, F11TogglesFullScreenOncePerPress) {
    prepareFiveMaps();
    ASSERT_TRUE(
        run({pressed(Key::kF11), pressed(Key::kF11), pressed(Key::kF11), released(Key::kF11),
             pressed(Key::kF11), released(Key::kF11), pressed(Key::kEscape)}));
    EXPECT_EQ(record_.fullScreenChanges, (std::vector<bool>{true, false}));
}

// A font in which every character is 10 pixels wide and drawn as a 6 x 12 block of its own
// colour, with lines 16 pixels high.
OverlayFont blockOverlayFont() {
    constexpr platform::Colour kInk{255, 0, 255};
    return {{[](std::string_view text) { return static_cast<std::int32_t>(text.size()) * 10; },
             [](platform::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                platform::Colour) {
                 for (std::size_t i = 0; i < text.size(); ++i) {
                     canvas.fill({x + static_cast<std::int32_t>(i) * 10, y + 2, 6, 12}, kInk);
                 }
             }},
            16};
}

// What the test series' window shows when the overlays are drawn once over a picture drawn
// whole: the expectation for a window that got there by many partial drawings.
platform::Canvas freshCanvas(const platform::PixelBuffer& picture, const OverlayContent& content) {
    platform::Canvas canvas = expectedCanvas(picture, {16, 12, 608, 456}, false);
    PictureOverlays overlays;
    overlays.draw(canvas, {16, 12, 608, 456}, content, blockOverlayFont());
    return canvas;
}

// The label with the years (and the step) sits in the bottom-left corner of the picture, the bar
// along its bottom while the growth is on show, the readout in a top corner, away from the
// pointer, while the pointer is over the map. However they came and went, drawn in parts, the
// window ends as if drawn at once.
TEST_F(ViewerLoopTest, OverlaysFollowThePairTheStepAndThePointerAndLeaveNothingBehind) {
    prepareTestSeries();
    const auto configure = [](ViewerLoop& loop) { loop.showOverlaysWith(blockOverlayFont()); };
    const std::string years = series::pairLabel("1990", "2000");
    using platform::WindowEvent;
    // (170, 20) lies over map pixel (1, 0), which changes with order value 1; (20, 450) over
    // (0, 2), which does not change.
    const WindowEvent overChange{Kind::kPointerMoved, 0, Key::kOther, 170, 20};
    const WindowEvent overConstant{Kind::kPointerMoved, 0, Key::kOther, 20, 450};
    ASSERT_TRUE(run(
        {[] {}, overChange, [] {}, overConstant, [] {}, pressed(Key::kEnd), [] {},
         pressed(Key::kLeft), [] {}, happened(Kind::kPointerLeft), [] {}, pressed(Key::kEscape)},
        nullptr, configure));
    auto frame = data_->growthFrame(0);
    ASSERT_TRUE(frame);
    frame->stepTo(0);
    expectSameCanvas(*record_.lastCanvas,
                     freshCanvas(frame->pixels(), {years + "   step 1/2", 0.5, {}, true, {}}));

    record_ = {};
    ASSERT_TRUE(
        run({overConstant, [] {}, overChange, [] {}, pressed(Key::kEscape)}, nullptr, configure));
    const auto facts = viewer_->pixelFacts(1, 0);
    ASSERT_TRUE(facts);
    const OverlayContent content{
        years, std::nullopt, readoutLines({1, 0}, *facts, "1990", "2000"), false, {}};
    const platform::Canvas& shown = *record_.lastCanvas;
    expectSameCanvas(shown, freshCanvas(viewer_->composedImage(), content));
    // The label: a white box 4 pixels in from the picture's left edge and bottom.
    const series::DecorPlaces places = series::placeDecor(
        {16, 12, 608, 456}, static_cast<std::int32_t>(years.size()) * 10, 16, std::nullopt);
    EXPECT_EQ(shown.at(places.label.x, places.label.y), platform::kWhite);
    EXPECT_EQ(places.label.y + places.label.height, 12 + 456 - 4);
    // The readout: in the top-right corner, as the pointer is in the left half; its second and
    // third lines start with a swatch of the pixel's class in each map.
    const std::int32_t right = 16 + 608 - 4;
    const auto colour = [](char map) {
        const common::ColorPixel pixel = testing_support::classColour(map);
        return platform::Colour{pixel.red, pixel.green, pixel.blue};
    };
    const std::int32_t width = 8 + 10 * static_cast<std::int32_t>(content.readout[3].text.size());
    EXPECT_EQ(shown.at(right - 1, 16), platform::kWhite);
    EXPECT_EQ(shown.at(right - width, 16), platform::kWhite);
    EXPECT_NE(shown.at(right - width - 1, 16), platform::kWhite);
    EXPECT_EQ(shown.at(right - width + 10, 20 + 16 + 8), colour('a'));  // 1990: a
    EXPECT_EQ(shown.at(right - width + 10, 20 + 32 + 8), colour('b'));  // 2000: b
}

// l hides what is drawn over the picture and shows it again.
TEST_F(ViewerLoopTest, LHidesTheOverlays) {
    prepareTestSeries();
    ASSERT_TRUE(run({pressed(Key::kEnd), typed('l'), [] {}, pressed(Key::kEscape)}, nullptr,
                    [](ViewerLoop& loop) { loop.showOverlaysWith(blockOverlayFont()); }));
    auto frame = data_->growthFrame(0);
    ASSERT_TRUE(frame);
    frame->stepTo(1);
    expectSameCanvas(*record_.lastCanvas,
                     expectedCanvas(frame->pixels(), {16, 12, 608, 456}, false));
}

// k shows and hides the key to the classes of maps drawn in a legend's colours, and the readout
// names the class under the pointer; a BMP series, drawn in its own colours, has no key.
TEST_F(ViewerLoopTest, KTogglesTheLegendAndTheReadoutNamesTheClasses) {
    prepareTestSeries();
    const auto configure = [](ViewerLoop& loop) { loop.showOverlaysWith(blockOverlayFont()); };
    ASSERT_TRUE(run({typed('k'), [] {}, pressed(Key::kEscape)}, nullptr, configure));
    EXPECT_FALSE(display_.legendShown);

    // The classes a and b as values of a GIS raster would read, drawn in a legend's colours.
    const auto valueOf = [](char map) {
        const common::ColorPixel pixel = testing_support::classColour(map);
        return std::int64_t{pixel.red} << 16 | std::int64_t{pixel.green} << 8 | pixel.blue;
    };
    common::ClassDrawing drawing;
    drawing.classes = {{valueOf('a'), {40, 120, 10}, "Forest"}, {valueOf('b'), {200, 0, 90}, ""}};
    for (const common::LegendEntry& entry : drawing.classes) {
        drawing.colours.set(testing_support::classColour(entry.value == valueOf('a') ? 'a' : 'b'),
                            entry.colour);
    }
    data_->setClassDrawing(drawing);
    ASSERT_TRUE(viewer_->showPair(0));
    const std::string years = series::pairLabel("1990", "2000");
    const platform::WindowEvent overChange{Kind::kPointerMoved, 0, Key::kOther, 170, 20};
    record_ = {};
    ASSERT_TRUE(
        run({typed('k'), [] {}, overChange, [] {}, pressed(Key::kEscape)}, nullptr, configure));
    EXPECT_TRUE(display_.legendShown);
    const auto facts = viewer_->pixelFacts(1, 0);
    ASSERT_TRUE(facts);
    OverlayContent content{years, std::nullopt,
                           readoutLines({1, 0}, *facts, "1990", "2000", classNamesOf(drawing)),
                           false, series::legendLines(drawing)};
    EXPECT_EQ(content.readout[1].text, "1990: Forest (" + std::to_string(valueOf('a')) + ")");
    expectSameCanvas(*record_.lastCanvas, freshCanvas(viewer_->composedImage(), content));

    record_ = {};
    ASSERT_TRUE(
        run({typed('k'), [] {}, typed('K'), [] {}, pressed(Key::kEscape)}, nullptr, configure));
    EXPECT_FALSE(display_.legendShown);
    expectSameCanvas(*record_.lastCanvas,
                     freshCanvas(viewer_->composedImage(), {years, std::nullopt, {}, true, {}}));
}

// p saves the window as it is, named after the pair and the step, never over an earlier file.
TEST_F(ViewerLoopTest, PSavesTheWindowNamedAfterThePairAndTheStep) {
    prepareTestSeries();
    TemporaryDirectory pictures;
    ASSERT_TRUE(run({typed('p'), typed('.'), typed('p'), typed('p'), [] {}, pressed(Key::kEscape)},
                    nullptr, [&](ViewerLoop& loop) { loop.saveViewsIn(pictures.prefix()); }));
    for (const char* name :
         {"lens 1990-2000.png", "lens 1990-2000 step 1.png", "lens 1990-2000 step 1 (2).png"}) {
        EXPECT_TRUE(std::filesystem::exists(pictures.file(name))) << name;
    }
    EXPECT_NE(std::find(record_.titles.begin(), record_.titles.end(),
                        "Saved as " + pictures.file("lens 1990-2000 step 1 (2).png")),
              record_.titles.end());
    auto saved = testing_support::readPng(pictures.file("lens 1990-2000 step 1 (2).png"));
    ASSERT_TRUE(saved) << saved.reason();
    const platform::Canvas& shown = *record_.lastCanvas;
    ASSERT_EQ(saved->width, shown.width());
    ASSERT_EQ(saved->height, shown.height());
    for (std::int32_t y = 0; y < shown.height(); y += 7) {
        for (std::int32_t x = 0; x < shown.width(); x += 7) {
            const std::uint8_t* pixel =
                &saved->bytes[(static_cast<std::size_t>(y) * shown.width() + x) * 4];
            ASSERT_EQ((platform::Colour{pixel[2], pixel[1], pixel[0]}), shown.at(x, y))
                << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace lens
