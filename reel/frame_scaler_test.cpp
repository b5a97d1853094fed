#include "reel/frame_scaler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace reel {
namespace {

platform::PixelBuffer noise(std::int32_t width, std::int32_t height, std::mt19937& random) {
    platform::PixelBuffer picture{width, height, {}};
    picture.bytes.resize(static_cast<std::size_t>(width) * height * 4);
    for (auto& byte : picture.bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return picture;
}

// Updating only the tiles under changed pixels must give what scaling the whole picture gives,
// for ratios that do and do not divide evenly and pictures that are not whole tiles.
TEST(FrameScaler, TileUpdatesEqualAWholeScaling) {
    std::mt19937 random(7);
    const struct {
        FilmSize source;
        FilmSize target;
    } cases[] = {{{300, 200}, {150, 100}}, {{301, 173}, {97, 56}}, {{130, 70}, {129, 69}}};
    for (const auto& c : cases) {
        auto picture = noise(c.source.width, c.source.height, random);
        FrameScaler tiled(c.source, c.target);
        tiled.scaleAll(picture);
        std::vector<std::int32_t> changed;
        for (int i = 0; i < 40; ++i) {
            const auto pixel =
                static_cast<std::int32_t>(random() % (c.source.width * c.source.height));
            changed.push_back(pixel);
            for (int channel = 0; channel < 3; ++channel) {
                picture.bytes[static_cast<std::size_t>(pixel) * 4 + channel] ^= 0xA5;
            }
        }
        const auto updated = tiled.update(picture, changed);
        FrameScaler whole(c.source, c.target);
        const auto expected = whole.scaleAll(picture);
        EXPECT_EQ(updated.bytes, expected.bytes) << c.source.width << " x " << c.source.height;
    }
}

// A growth of a few pixels in a frame scaled ten times down: the film pixels over the
// switched pixels show their new colour, not a faint mix; tile updates keep it so, and a pixel
// switched back leaves the average again.
TEST(FrameScaler, ASmallChangeStaysVisible) {
    const FilmSize source{300, 200};
    platform::PixelBuffer frame{source.width, source.height, {}};
    frame.bytes.assign(std::size_t{300} * 200 * 4, 255);
    std::vector<std::uint8_t> changes(std::size_t{300} * 200, 0);
    FrameScaler scaler(source, {30, 20});
    scaler.scaleAll(frame, changes);
    const std::vector<std::int32_t> changed{101 * 300 + 151, 101 * 300 + 152};
    for (std::int32_t pixel : changed) {
        std::fill_n(&frame.bytes[static_cast<std::size_t>(pixel) * 4], 3, 40);
        changes[static_cast<std::size_t>(pixel)] = 1;
    }
    const auto pixelAt = [](const platform::PixelBuffer& picture, std::int32_t x, std::int32_t y) {
        return picture.bytes[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    };
    EXPECT_EQ(pixelAt(scaler.update(frame, changed, changes), 15, 10), 40);
    FrameScaler whole(source, {30, 20});
    EXPECT_EQ(pixelAt(whole.scaleAll(frame, changes), 15, 10), 40);
    changes[static_cast<std::size_t>(changed[0])] = 0;
    changes[static_cast<std::size_t>(changed[1])] = 0;
    std::fill_n(&frame.bytes[static_cast<std::size_t>(changed[0]) * 4], 3, 255);
    std::fill_n(&frame.bytes[static_cast<std::size_t>(changed[1]) * 4], 3, 255);
    EXPECT_EQ(pixelAt(scaler.update(frame, changed, changes), 15, 10), 255);
}

}  // namespace
}  // namespace reel
