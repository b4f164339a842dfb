/*
 * Checks the lookup of images by name: the plain colours that come built in, names that match
 * nothing, and images registered with a builder function. The registry is reached through static
 * calls, so the tests share it.
 */
#include "engine/image/BuiltinImages.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(BuiltinImagesTest, ShipsPlainColoursByName) {
    const struct {
        const char* name;
        Rgba8 pixel;
    } cases[] = {{"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}}, {"clear", {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        const Image* image = BuiltinImages::Find(c.name);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->GetPixel(0, 0), c.pixel) << c.name;
    }
}

TEST(BuiltinImagesTest, UnknownNamesAndPathsFindNothing) {
    for (const char* name : {"", "no-such-picture", "/etc/passwd", "../assets/version.txt"})
        EXPECT_EQ(BuiltinImages::Find(name), nullptr) << name;
}

TEST(BuiltinImagesTest, RegisteredBuilderRunsOnceOnFirstLookupAndCanBeReplaced) {
    // Still 0 after Register, then 1 after two lookups: the builder is deferred to the first Find
    // and its image is kept.
    int builds = 0;
    BuiltinImages::Register("test/one-pixel", [&] {
        ++builds;
        Image image(1, 1, TextureFormat::RGBA32);
        image.SetPixel(0, 0, {1, 2, 3, 4});
        return image;
    });
    EXPECT_EQ(builds, 0);
    ASSERT_NE(BuiltinImages::Find("test/one-pixel"), nullptr);
    BuiltinImages::Find("test/one-pixel");
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(BuiltinImages::Contains("test/one-pixel"));

    // Registering a name again also replaces an image that was already built, so the width goes
    // from 1 to 2.
    BuiltinImages::Register("test/one-pixel", [] { return Image(2, 2, TextureFormat::A8); });
    EXPECT_EQ(BuiltinImages::Find("test/one-pixel")->width(), 2);
}

}  // namespace
}  // namespace engine
