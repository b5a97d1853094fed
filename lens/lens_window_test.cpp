// lens from end to end in a real X server without a screen (Xvfb): weaver prepares the sample
// series, lens shows it, xdotool presses its keys, and the window's pixels are read back
// through Xlib and compared with what the viewer's own drawing code makes of the same files.
// Skipped when Xvfb or xdotool is not installed. Every wait is bounded; the X server and lens
// are ended whatever happens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/console_report.h"
#include "lens/picture_layout.h"
#include "lens/picture_overlays.h"
#include "lens/pixel_readout.h"
#include "lens/sequence_viewer.h"
#include "lens/viewer_session.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "series/growth_decor.h"
#include "testing/test_series.h"
#include "testing/test_support.h"

// Last, as Xlib defines macros with common names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lens {
namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryDirectory;

constexpr int kTries = 100;  // of 100 milliseconds each: every wait ends within 10 seconds
constexpr auto kTryPause = std::chrono::milliseconds(100);
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The commentary of the series; map 2's line (shown with the first pair) carries a legend.
constexpr const char* kCommentary =
    "[1]Land cover 2000\n"
    "[2]Change 2000-2005: <RGB(34,110,34)   > forest  <RGB(200,60,50)   > town  "
    "<RGB(230,200,80)   > cropland  <RGB(40,90,200)   > water\n"
    "[3]Change 2005-2010\n"
    "[4]Change 2010-2015\n";

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        end = end == std::string::npos ? directories.size() : end;
        const fs::path candidate = fs::path(directories.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return "";
}

// Tries `done` until it holds or the tries are used up.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < kTries; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(kTryPause);
    }
    return done();
}

// A child process, killed when it is still running at the end.
class Child {
  public:
    // Starts `argv` in `directory` with standard input from /dev/null and its output into
    // `outputPath`; it inherits the other descriptors.
    Child(const std::vector<std::string>& argv, const fs::path& directory,
          const std::string& outputPath) {
        pid_ = fork();
        if (pid_ == 0) {
            const int input = open("/dev/null", O_RDONLY);
            const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(input, STDIN_FILENO);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            if (chdir(directory.c_str()) != 0) {
                _exit(127);
            }
            std::vector<char*> args;
            for (const auto& arg : argv) {
                args.push_back(const_cast<char*>(arg.c_str()));
            }
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const { return pid_ > 0 && !exitStatus_; }

    // The exit status once the child has ended within the tries; -1 when it was killed or is
    // still running.
    int waitForExit() {
        eventually([this] { return poll(); });
        return exitStatus_.value_or(-1);
    }

    void terminate() {
        if (running()) {
            kill(pid_, SIGTERM);
            if (!eventually([this] { return poll(); })) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                exitStatus_ = -1;
            }
        }
    }

  private:
    bool poll() {
        int status = 0;
        if (pid_ <= 0 || exitStatus_) {
            return true;
        }
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitStatus_.has_value();
    }

    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// Xvfb on a display number it chooses itself and writes into a pipe (-displayfd).
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& xvfb, const fs::path& directory) {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        server_ = std::make_unique<Child>(
            std::vector<std::string>{
                xvfb, "-displayfd", std::to_string(ends[1]), "-screen", "0",
                std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                "-nolisten", "tcp"},
            directory, (directory / "xvfb.log").string());
        close(ends[1]);
        number_ = readNumber(ends[0]);
        close(ends[0]);
    }
    ~VirtualDisplay() {
        if (server_) {
            server_->terminate();
        }
    }

    // ":<number>", or empty when the server did not start.
    std::string name() const { return number_.empty() ? "" : ":" + number_; }

  private:
    static std::string readNumber(int fd) {
        std::string number;
        pollfd wanted{fd, POLLIN, 0};
        while (::poll(&wanted, 1, kTries * 100) == 1) {
            char c = 0;
            if (read(fd, &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        return number;
    }

    std::unique_ptr<Child> server_;
    std::string number_;
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageFreer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// Xlib's default handler ends the process on any error, such as asking for the pixels of a
// window that is not mapped yet; here an error only makes the grab fail.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The client area of a window as the X server holds it.
std::optional<platform::Canvas> grabWindow(const std::string& displayName, Window window) {
    XSetErrorHandler(ignoreXError);
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(displayName.c_str()));
    if (!display) {
        return std::nullopt;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), window, &attributes)) {
        return std::nullopt;
    }
    std::unique_ptr<XImage, ImageFreer> image(XGetImage(
        display.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
    if (!image || image->red_mask != 0xFF0000 || image->blue_mask != 0xFF) {
        return std::nullopt;
    }
    platform::Canvas canvas(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            canvas.fill({x, y, 1, 1},
                        {static_cast<std::uint8_t>(pixel >> 16),
                         static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)});
        }
    }
    return canvas;
}

// The top-level window titled exactly `title`: its id and where it lies on the screen. Read
// through Xlib, as xdotool does not find windows whose title is set only as UTF-8 text (SDL's
// message boxes).
struct TopWindow {
    Window id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<TopWindow> findTopWindow(const std::string& displayName, const std::string& title) {
    XSetErrorHandler(ignoreXError);
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(displayName.c_str()));
    if (!display) {
        return std::nullopt;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children,
                    &count)) {
        return std::nullopt;
    }
    std::optional<TopWindow> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XTextProperty name{};
        if (!XGetWMName(display.get(), children[i], &name) || name.value == nullptr) {
            continue;
        }
        const bool matches = reinterpret_cast<const char*>(name.value) == title;
        XFree(name.value);
        XWindowAttributes attributes;
        if (matches && XGetWindowAttributes(display.get(), children[i], &attributes)) {
            found = TopWindow{children[i], attributes.x, attributes.y, attributes.width,
                              attributes.height};
        }
    }
    XFree(children);
    return found;
}

class LensWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xvfb_ = findProgram("Xvfb");
        xdotool_ = findProgram("xdotool");
        if (xvfb_.empty() || xdotool_.empty()) {
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb and xdotool)";
        }
        for (const auto& entry : fs::directory_iterator(MAPLOOM_SAMPLE_DIR)) {
            fs::copy_file(entry.path(), series_.path() / entry.path().filename());
        }
        std::ofstream(series_.file("Commentary.txt")) << kCommentary;
        const auto weaver = testing_support::runProgram(WEAVER_EXECUTABLE, series_.path());
        ASSERT_EQ(weaver.exitStatus, 0) << weaver.output;
    }

    testing_support::ProgramRun xdotool(const std::vector<std::string>& arguments) {
        return testing_support::runProgram(xdotool_, series_.path(), arguments);
    }

    // The id of the window whose title starts with `titleStart`, once there is one.
    std::string findWindow(const std::string& titleStart) {
        std::string id;
        eventually([&] {
            const auto found = xdotool({"search", "--name", "^" + titleStart});
            id = found.exitStatus == 0 ? found.output.substr(0, found.output.find('\n')) : "";
            return !id.empty();
        });
        return id;
    }

    // The sample series as the viewer reads it.
    series::SeriesData sampleData() {
        return testing_support::test_series::openSeriesData(series_);
    }

    // The growth of the series' pair `pair` at step `step` (-1 to its last), and how many steps
    // it has.
    std::pair<platform::Canvas, std::int32_t> expectedGrowth(std::int32_t pair, std::int32_t step) {
        series::SeriesData data = sampleData();
        auto frame = data.growthFrame(pair);
        EXPECT_TRUE(frame);
        frame->stepTo(step);
        platform::Canvas canvas(640, 480);
        canvas.drawStretched(frame->pixels(), placement());
        return {canvas, frame->stepCount()};
    }

    // What the viewer would draw for the series' pair `pair` into a bare 640 x 480 window with
    // the commentary shown.
    platform::Canvas expectedPicture(std::int32_t pair, bool constantPixelsOn) {
        series::SeriesData data = sampleData();
        SequenceViewer viewer(data);
        auto shown = viewer.showPair(pair);  // not Status: Xlib defines it as a macro
        EXPECT_TRUE(shown) << shown.reason();
        auto toggled = viewer.setConstantPixels(constantPixelsOn);
        EXPECT_TRUE(toggled) << toggled.reason();
        platform::Canvas canvas(640, 480);
        canvas.drawStretched(viewer.composedImage(), placement());
        return canvas;
    }

    static platform::Rect placement() { return picturePlacement({640, 480}, 160, 120, true); }

    // Whether the window shows `expected` within the picture's place.
    bool showsPicture(const std::string& display, const std::string& window,
                      const platform::Canvas& expected) {
        const auto shown = grabWindow(display, std::stoul(window));
        if (!shown || shown->width() != 640 || shown->height() != 480) {
            return false;
        }
        const platform::Rect at = placement();
        for (std::int32_t y = at.y; y < at.y + at.height; ++y) {
            for (std::int32_t x = at.x; x < at.x + at.width; ++x) {
                if (!(shown->at(x, y) == expected.at(x, y))) {
                    return false;
                }
            }
        }
        return true;
    }

    // Whether the window below the band shows the picture zoomed in so far that it covers it
    // all, with sharp pixels: no colour but those of `fitted`'s centre, where the picture is
    // averaged over whole pixels only, and more than one of them.
    bool showsSharpZoom(const std::string& display, const std::string& window,
                        const platform::Canvas& fitted) {
        const auto shown = grabWindow(display, std::stoul(window));
        if (!shown || shown->width() != 640 || shown->height() != 480) {
            return false;
        }
        std::set<std::uint32_t> colours;
        const platform::Rect at = placement();
        for (std::int32_t y = at.y; y < at.y + at.height; ++y) {
            for (std::int32_t x = at.x; x < at.x + at.width; ++x) {
                const platform::Colour c = fitted.at(x, y);
                colours.insert(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
            }
        }
        std::set<std::uint32_t> seen;
        for (std::int32_t y = 60; y < 480; ++y) {
            for (std::int32_t x = 0; x < 640; ++x) {
                const platform::Colour c = shown->at(x, y);
                seen.insert(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
            }
        }
        if (seen.size() < 2) {
            return false;
        }
        return std::all_of(seen.begin(), seen.end(),
                           [&](std::uint32_t c) { return colours.contains(c); });
    }

    // Starts a virtual X server and lens on the series in it; gives lens's window once it shows,
    // or nothing.
    std::string startLens() {
        display_.emplace(xvfb_, scratch_.path());
        if (display_->name().empty()) {
            ADD_FAILURE() << "Xvfb did not start";
            return "";
        }
        setenv("DISPLAY", display_->name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        lens_.emplace(std::vector<std::string>{LENS_EXECUTABLE}, series_.path(),
                      scratch_.file("lens.out"));
        return findWindow("mapID: 1/3 \\[constant pixels - ON\\]");
    }

    // Waits for lens to end; its exit status and all it printed.
    std::pair<int, std::string> endOfLens() {
        const int status = lens_->waitForExit();
        std::ifstream outputFile(scratch_.file("lens.out"));
        return {status, std::string(std::istreambuf_iterator<char>(outputFile),
                                    std::istreambuf_iterator<char>())};
    }

    TemporaryDirectory series_;
    TemporaryDirectory scratch_;
    std::string xvfb_;
    std::string xdotool_;
    std::optional<VirtualDisplay> display_;
    std::optional<Child> lens_;  // ends before the display
};

TEST_F(LensWindowTest, ShowsTheSampleSeriesAndFollowsItsKeys) {
    const std::string window = startLens();
    ASSERT_FALSE(window.empty()) << "no lens window";
    const VirtualDisplay& display = *display_;
    // The years over the picture have a test of their own; here the picture is compared bare.
    ASSERT_EQ(xdotool({"windowfocus", window}).exitStatus, 0);
    ASSERT_EQ(xdotool({"key", "l"}).exitStatus, 0);
    EXPECT_TRUE(
        eventually([&] { return showsPicture(display.name(), window, expectedPicture(0, true)); }));
    const auto band = grabWindow(display.name(), std::stoul(window));
    ASSERT_TRUE(band);
    EXPECT_EQ(band->at(0, 0), platform::kWhite);
    EXPECT_EQ(band->at(639, 54), platform::kWhite);
    EXPECT_EQ(band->at(20, 300), platform::kBlack);  // left of the picture
    bool forestSwatch = false;
    for (std::int32_t x = 0; x < 640; ++x) {
        forestSwatch = forestSwatch || band->at(x, 17) == platform::Colour{34, 110, 34};
    }
    EXPECT_TRUE(forestSwatch) << "no legend swatch in the band";

    ASSERT_EQ(xdotool({"windowfocus", window}).exitStatus, 0);
    ASSERT_EQ(xdotool({"key", "x"}).exitStatus, 0);
    EXPECT_EQ(findWindow("mapID: 2/3 \\[constant pixels - ON\\]"), window);
    ASSERT_EQ(xdotool({"key", "s"}).exitStatus, 0);
    EXPECT_EQ(findWindow("mapID: 2/3 \\[constant pixels - OFF\\]"), window);
    EXPECT_EQ(xdotool({"getwindowname", window}).output,
              formatStatusLine(1, 3, false) + "   2005 -> 2010\n");
    EXPECT_TRUE(eventually(
        [&] { return showsPicture(display.name(), window, expectedPicture(1, false)); }));

    // The help box lies wholly on the screen, although it is wider than the window; Return
    // closes it.
    ASSERT_EQ(xdotool({"key", "h"}).exitStatus, 0);
    std::optional<TopWindow> help;
    EXPECT_TRUE(
        eventually([&] { return (help = findTopWindow(display.name(), "HELP")).has_value(); }));
    ASSERT_TRUE(help) << "no help box";
    EXPECT_GE(help->x, 0);
    EXPECT_GE(help->y, 0);
    EXPECT_LE(help->x + help->width, kScreenWidth);
    EXPECT_LE(help->y + help->height, kScreenHeight);
    EXPECT_GT(help->width, 640) << "the box is no wider than the window: the test shows nothing";
    ASSERT_EQ(xdotool({"windowfocus", std::to_string(help->id)}).exitStatus, 0);
    ASSERT_EQ(xdotool({"key", "Return"}).exitStatus, 0);
    EXPECT_TRUE(eventually([&] { return !findTopWindow(display.name(), "HELP"); }));

    // F1 puts a new window in the old one's place, which shows the picture and takes keys.
    ASSERT_EQ(xdotool({"windowfocus", window}).exitStatus, 0);
    ASSERT_EQ(xdotool({"key", "F1"}).exitStatus, 0);
    std::string reopened;
    EXPECT_TRUE(eventually([&] {
        reopened = findWindow("mapID: 2/3 \\[constant pixels - OFF\\]");
        return !reopened.empty() && reopened != window;
    }));
    ASSERT_FALSE(reopened.empty());
    EXPECT_TRUE(eventually(
        [&] { return showsPicture(display.name(), reopened, expectedPicture(1, false)); }));
    ASSERT_EQ(xdotool({"windowfocus", reopened}).exitStatus, 0);
    ASSERT_EQ(xdotool({"key", "x"}).exitStatus, 0);
    EXPECT_EQ(findWindow("mapID: 3/3 \\[constant pixels - OFF\\]"), reopened);
    EXPECT_TRUE(eventually(
        [&] { return showsPicture(display.name(), reopened, expectedPicture(2, false)); }));

    // Space plays the last pair to its end and stops there; the window shows its last step.
    // Then , and . step back and forth.
    const auto [lastStep, steps] = expectedGrowth(2, 1000);
    const std::string growth = "2010 -> 2015   step ";
    const std::string all = std::to_string(steps) + "/" + std::to_string(steps);
    ASSERT_EQ(xdotool({"key", "space"}).exitStatus, 0);
    EXPECT_EQ(findWindow(growth + all + "   paused"), reopened);
    EXPECT_TRUE(eventually([&] { return showsPicture(display.name(), reopened, lastStep); }));
    ASSERT_EQ(xdotool({"key", "comma"}).exitStatus, 0);
    EXPECT_EQ(findWindow(growth + std::to_string(steps - 1) + "/"), reopened);
    EXPECT_TRUE(eventually([&] {
        return showsPicture(display.name(), reopened, expectedGrowth(2, steps - 2).first);
    }));
    ASSERT_EQ(xdotool({"key", "period"}).exitStatus, 0);
    EXPECT_EQ(findWindow(growth + all + "   paused"), reopened);

    // The wheel zooms in: the picture fills the window below the band with sharp pixels, in
    // the colours of the frame only; f shows the whole map again.
    ASSERT_EQ(xdotool({"mousemove", "--window", reopened, "320", "300"}).exitStatus, 0);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(xdotool({"click", "4"}).exitStatus, 0);
    }
    EXPECT_TRUE(eventually([&] { return showsSharpZoom(display.name(), reopened, lastStep); }));
    ASSERT_EQ(xdotool({"key", "f"}).exitStatus, 0);
    EXPECT_TRUE(eventually([&] { return showsPicture(display.name(), reopened, lastStep); }));

    // Escape is a held key: the viewer notices it in its next idle turn.
    ASSERT_EQ(xdotool({"keydown", "Escape"}).exitStatus, 0);
    const auto [status, output] = endOfLens();
    xdotool({"keyup", "Escape"});
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find(common::aboutBanner()), std::string::npos) << output;
}

// The years and the readout over the picture, the keys beside the original ones, and saving the
// view, in the real window.
TEST_F(LensWindowTest, ShowsTheYearsAndTheReadoutTakesTheUsualKeysAndSavesTheView) {
    const std::string window = startLens();
    ASSERT_FALSE(window.empty()) << "no lens window";
    const VirtualDisplay& display = *display_;
    EXPECT_EQ(xdotool({"getwindowname", window}).output,
              formatStatusLine(0, 3, true) + "   2000 -> 2005\n");
    auto font = platform::Font::open(series::kLabelFace, kOverlayLineHeight);
    ASSERT_TRUE(font) << font.reason();
    const auto grab = [&] { return grabWindow(display.name(), std::stoul(window)); };

    // The years in the bottom-left corner of the picture: a white box with dark letters.
    const platform::Rect picture = placement();
    const series::DecorPlaces label =
        series::placeDecor(picture, (*font)->measure(series::pairLabel("2000", "2005")),
                           kOverlayLineHeight, std::nullopt);
    EXPECT_TRUE(eventually([&] {
        const auto shown = grab();
        return shown && shown->at(label.label.x, label.label.y) == platform::kWhite &&
               shown->at(label.label.x + label.label.width - 1,
                         label.label.y + label.label.height - 1) == platform::kWhite;
    }));
    bool letters = false;
    if (const auto shown = grab()) {
        for (std::int32_t x = label.label.x; x < label.label.x + label.label.width; ++x) {
            letters = letters || shown->at(x, label.label.y + label.label.height / 2).red < 100;
        }
    }
    EXPECT_TRUE(letters) << "no years in the label";

    // The readout of the map pixel under the pointer, in the top-right corner: its swatches show
    // the pixel's colour in both maps.
    ASSERT_EQ(xdotool({"mousemove", "--window", window, "200", "300"}).exitStatus, 0);
    const platform::Rect shownPart = platform::intersection(picture, pictureArea({640, 480}, true));
    const auto pixel = mapPixelAt(picture, shownPart, {160, 120}, 200, 300);
    ASSERT_TRUE(pixel);
    series::SeriesData data = sampleData();
    SequenceViewer viewer(data);
    ASSERT_TRUE(viewer.showPair(0).ok());
    const auto facts = viewer.pixelFacts(pixel->column, pixel->row);
    ASSERT_TRUE(facts);
    std::vector<std::int32_t> widths;
    for (const ReadoutLine& line : readoutLines(*pixel, *facts, "2000", "2005")) {
        widths.push_back((line.swatch ? kOverlayLineHeight + series::kLabelPadding : 0) +
                         (*font)->measure(line.text));
    }
    const platform::Rect box = readoutBox(shownPart, widths, kOverlayLineHeight, false);
    const std::int32_t swatchX = box.x + series::kLabelPadding + kOverlayLineHeight / 2;
    const std::int32_t swatchY = box.y + series::kLabelPadding + kOverlayLineHeight + 8;
    EXPECT_TRUE(eventually([&] {
        const auto shown = grab();
        return shown && shown->at(swatchX, swatchY) == facts->earlier &&
               shown->at(swatchX, swatchY + kOverlayLineHeight) == facts->later;
    })) << "no readout";

    // End and Home: the last and the first step, with the bar full and empty; the arrows step,
    // the page keys change the pair.
    const std::string firstPair = "2000 -> 2005   step ";
    const std::int32_t barY = picture.y + picture.height - 1;
    ASSERT_EQ(xdotool({"key", "End"}).exitStatus, 0);
    EXPECT_FALSE(findWindow(firstPair + "([0-9]+)/\\1   paused").empty());
    EXPECT_TRUE(eventually([&] {
        const auto shown = grab();
        return shown && shown->at(picture.x + picture.width - 2, barY) == series::kProgressColour;
    }));
    ASSERT_EQ(xdotool({"key", "Home"}).exitStatus, 0);
    EXPECT_FALSE(findWindow(firstPair + "0/").empty());
    EXPECT_TRUE(eventually([&] {
        const auto shown = grab();
        return shown && shown->at(picture.x + 1, barY) == series::kProgressTrackColour;
    }));
    ASSERT_EQ(xdotool({"key", "Right"}).exitStatus, 0);
    EXPECT_FALSE(findWindow(firstPair + "1/").empty());
    ASSERT_EQ(xdotool({"key", "Left"}).exitStatus, 0);
    EXPECT_FALSE(findWindow(firstPair + "0/").empty());
    ASSERT_EQ(xdotool({"key", "Next"}).exitStatus, 0);
    EXPECT_FALSE(findWindow("2005 -> 2010   step 0/").empty());
    ASSERT_EQ(xdotool({"key", "Prior"}).exitStatus, 0);
    EXPECT_FALSE(findWindow(firstPair + "0/").empty());

    // p saves the window in the folder lens runs in, under a new name each time.
    ASSERT_EQ(xdotool({"key", "p"}).exitStatus, 0);
    EXPECT_TRUE(eventually([&] { return fs::exists(series_.file("lens 2000-2005 step 0.png")); }));
    ASSERT_EQ(xdotool({"key", "p"}).exitStatus, 0);
    EXPECT_TRUE(
        eventually([&] { return fs::exists(series_.file("lens 2000-2005 step 0 (2).png")); }));

    // + and - of the keypad change the speed.
    ASSERT_EQ(xdotool({"key", "KP_Add", "KP_Add", "space"}).exitStatus, 0);
    EXPECT_FALSE(findWindow(".*playing, 100 steps a second").empty());
    ASSERT_EQ(xdotool({"key", "KP_Subtract"}).exitStatus, 0);
    EXPECT_FALSE(findWindow(".*playing, 50 steps a second").empty());
    ASSERT_EQ(xdotool({"key", "space"}).exitStatus, 0);

    // F11 fills the screen, and gives the window back.
    ASSERT_EQ(xdotool({"key", "F11"}).exitStatus, 0);
    EXPECT_TRUE(eventually([&] {
        const auto shown = grab();
        return shown && shown->width() == kScreenWidth && shown->height() == kScreenHeight;
    }));
    ASSERT_EQ(xdotool({"key", "F11"}).exitStatus, 0);
    EXPECT_TRUE(eventually([&] {
        const auto shown = grab();
        return shown && shown->width() == 640 && shown->height() == 480;
    }));

    // q ends lens as Escape does.
    ASSERT_EQ(xdotool({"key", "q"}).exitStatus, 0);
    const auto [status, output] = endOfLens();
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("The view is saved as \"lens 2000-2005 step 0 (2).png\"."),
              std::string::npos)
        << output;
}

}  // namespace
}  // namespace lens
