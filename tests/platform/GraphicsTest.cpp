/*
 * Checks the image and drawing layer against a recording fake device. Before each test the fixture
 * registers a 32×16 "button.png" on the fake, and a Painter draws through that same device. Tests
 * load the image with flag combinations and compare its size, frame, handle and stored flags.
 * Others draw frames and read back the device's recorded operations, or check that reset and
 * transform state reach the device. A last test without the fixture expects a null device to make
 * loading return null and drawing do nothing.
 */
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "tests/fakes/RecordingGraphics.h"

namespace {

class Graphics : public ::testing::Test {
protected:
    // Only "button.png" is registered, so "absent.png" later has nothing to load.
    void SetUp() override { device.AddImage(u"button.png", 32, 16); }
    RecordingGraphics device;
    // Declared after device, so device is constructed first and the Painter's pointer refers to a
    // live object for the fixture's lifetime.
    Painter painter{&device};
};

// Expected result of loading the 32×16 image with one flags value: size after padding, origin of
// the single frame, handle offsets, and the flags the image keeps.
struct ImageFlagsCase {
    int flags;
    int width, height;
    int frameX, frameY;
    float handleX, handleY;
    int storedFlags;
};
// Padding columns takes one column off each side, so 32 becomes 30 with frame x 1; padding rows
// makes 16 into 14 with frame y 1. The centre handle is half the resulting size: 16,8 unpadded and
// 15,7 when both are padded. The handle flag is never stored, and an unpadded image stores
// kImageWholeSurface.
constexpr ImageFlagsCase kImageFlagsCases[] = {
    {0, 32, 16, 0, 0, 0, 0, kImageWholeSurface},
    {kImageCentreHandle, 32, 16, 0, 0, 16, 8, kImageWholeSurface},
    {kImagePadColumns, 30, 16, 1, 0, 0, 0, kImagePadColumns},
    {kImagePadRows, 32, 14, 0, 1, 0, 0, kImagePadRows},
    {kImagePadColumns | kImagePadRows | kImageCentreHandle, 30, 14, 1, 1, 15, 7, kImagePadColumns | kImagePadRows},
};

}  // namespace

TEST_F(Graphics, LoadedImagesApplyTheirFlagsToSizeFrameAndHandle) {
    for (const auto& c : kImageFlagsCases) {
        auto image = LoadImageFile(&device, u"button.png", c.flags);
        // ASSERT stops this case before a null image is dereferenced; the streamed flags name the
        // failing case.
        ASSERT_TRUE(image) << c.flags;
        EXPECT_EQ(image->width, c.width) << c.flags;
        EXPECT_EQ(image->height, c.height) << c.flags;
        // Every case expects exactly one frame.
        ASSERT_EQ(image->frames.size(), 1u);
        EXPECT_EQ(image->frames[0].x, c.frameX) << c.flags;
        EXPECT_EQ(image->frames[0].y, c.frameY) << c.flags;
        EXPECT_EQ(image->handleX, c.handleX) << c.flags;
        EXPECT_EQ(image->handleY, c.handleY) << c.flags;
        EXPECT_EQ(image->flags, c.storedFlags) << c.flags;
    }
}

TEST_F(Graphics, ImagePathsResolveAgainstTheDataFolderAndMissingOnesGiveNone) {
    EXPECT_TRUE(LoadImageFile(&device, u"button.png", 0));
    // LoadsOf counts the device's load requests under that name; the missing file is still asked
    // for once before null comes back.
    EXPECT_EQ(device.LoadsOf(u"button.png"), 1);
    EXPECT_EQ(LoadImageFile(&device, u"absent.png", 0), nullptr);
    EXPECT_EQ(device.LoadsOf(u"absent.png"), 1);
}

TEST_F(Graphics, WholeImagesDrawTheSurfaceAndPaddedOnesTheirFrameLessTheHandle) {
    auto whole = LoadImageFile(&device, u"button.png", kImageCentreHandle);
    auto padded = LoadImageFile(&device, u"button.png", kImagePadColumns | kImagePadRows);
    // The whole image with its 16,8 handle is drawn as a full surface at 100-16, 50-8 = 84, 42;
    // the padded one has a 0,0 handle and is drawn as the part 1,1,30,14 at 100,50.
    painter.DrawImageFrame(*whole, 100, 50, 0);
    painter.DrawImageFrame(*padded, 100, 50, 0);
    painter.DrawImageFrame(*padded, 100, 50, 1);  // no such frame: nothing
    // Frame 1 does not exist, so only two operations are recorded.
    ASSERT_EQ(device.ImageOps().size(), 2u);
    const DrawOp first = device.ImageOps()[0];
    EXPECT_EQ(first.kind, DrawOp::Kind::Surface);
    EXPECT_EQ(first.x, 84);
    EXPECT_EQ(first.y, 42);
    const DrawOp second = device.ImageOps()[1];
    EXPECT_EQ(second.kind, DrawOp::Kind::SurfacePart);
    EXPECT_EQ(second.x, 100);
    EXPECT_EQ(second.y, 50);
    EXPECT_EQ(second.srcX, 1);
    EXPECT_EQ(second.srcY, 1);
    EXPECT_EQ(second.srcW, 30);
    EXPECT_EQ(second.srcH, 14);
}

TEST_F(Graphics, ResetDrawStateRestoresWhiteOpaqueAlphaBlendingAndTheWholeWindow) {
    // Non-default values first, so the reset is seen to change each of them.
    painter.SetDrawColor(1, 2, 3);
    painter.SetDrawAlpha(0.25f);
    painter.SetDrawBlend(1);
    painter.ResetDrawState(640, 475);
    const DrawState& context = painter.State();
    EXPECT_EQ(context.red, 255);
    EXPECT_EQ(context.blue, 255);
    EXPECT_EQ(context.alpha, 1);
    EXPECT_EQ(context.blendMode, 0);
    EXPECT_EQ(context.scissorWidth, 640);
    EXPECT_EQ(context.scissorHeight, 475);
    // The state stays dirty after the reset; the next test shows the first drawing clears it.
    EXPECT_TRUE(context.dirty);
    EXPECT_EQ(device.OpsOf(DrawOp::Kind::Colour).back().r, 255);
    EXPECT_EQ(device.alpha, 1);
    EXPECT_EQ(device.blend, 0);
    EXPECT_EQ(device.scissor, (std::vector<int>{0, 0, 640, 475}));
}

TEST_F(Graphics, TransformReachesTheDeviceOnceBeforeTheFirstDrawing) {
    painter.ResetDrawState(640, 475);
    painter.FillRect(0, 0, 1, 1);
    painter.FillRect(0, 0, 1, 1);
    // Two fills but one transform call: the identity matrix 1,0,0,1,0,0 is sent only while the
    // state is dirty.
    EXPECT_EQ(device.transformsSet, 1);
    EXPECT_EQ(device.transform, (std::vector<float>{1, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(painter.State().notIdentity);
    EXPECT_FALSE(painter.State().dirty);
}

TEST(GraphicsWithoutDevice, DrawingOperationsDoNothing) {
    Painter painter(nullptr);
    painter.ClearScreen(0, 0, 0);
    painter.FillRect(0, 0, 1, 1);
    EXPECT_EQ(LoadImageFile(nullptr, u"button.png", 0), nullptr);
}
