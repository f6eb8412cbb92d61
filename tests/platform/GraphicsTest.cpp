#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "tests/fakes/RecordingGraphics.h"

namespace {

class Graphics : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGraphicsContext();
        SetGraphicsDevice(&device);
        device.addImage(u"button.png", 32, 16);
    }
    void TearDown() override {
        SetGraphicsDevice(nullptr);
        ResetGraphicsContext();
    }
    RecordingGraphics device;
};

struct ImageFlagsCase {
    int flags;
    int width, height;
    int frameX, frameY;
    float handleX, handleY;
    int storedFlags;
};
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
        auto image = LoadImageFile(u"button.png", c.flags);
        ASSERT_TRUE(image) << c.flags;
        EXPECT_EQ(image->width, c.width) << c.flags;
        EXPECT_EQ(image->height, c.height) << c.flags;
        ASSERT_EQ(image->frames.size(), 1u);
        EXPECT_EQ(image->frames[0].x, c.frameX) << c.flags;
        EXPECT_EQ(image->frames[0].y, c.frameY) << c.flags;
        EXPECT_EQ(image->handleX, c.handleX) << c.flags;
        EXPECT_EQ(image->handleY, c.handleY) << c.flags;
        EXPECT_EQ(image->flags, c.storedFlags) << c.flags;
    }
}

TEST_F(Graphics, ImagePathsResolveAgainstTheDataFolderAndMissingOnesGiveNone) {
    EXPECT_TRUE(LoadImageFile(u"button.png", 0));
    EXPECT_EQ(device.loadsOf(u"button.png"), 1);
    EXPECT_EQ(LoadImageFile(u"absent.png", 0), nullptr);
    EXPECT_EQ(device.loadsOf(u"absent.png"), 1);
}

TEST_F(Graphics, WholeImagesDrawTheSurfaceAndPaddedOnesTheirFrameLessTheHandle) {
    auto whole = LoadImageFile(u"button.png", kImageCentreHandle);
    auto padded = LoadImageFile(u"button.png", kImagePadColumns | kImagePadRows);
    DrawImageFrame(*whole, 100, 50, 0);
    DrawImageFrame(*padded, 100, 50, 0);
    DrawImageFrame(*padded, 100, 50, 1);  // no such frame: nothing
    ASSERT_EQ(device.imageOps().size(), 2u);
    const DrawOp first = device.imageOps()[0];
    EXPECT_EQ(first.kind, DrawOp::Kind::Surface);
    EXPECT_EQ(first.x, 84);
    EXPECT_EQ(first.y, 42);
    const DrawOp second = device.imageOps()[1];
    EXPECT_EQ(second.kind, DrawOp::Kind::SurfacePart);
    EXPECT_EQ(second.x, 100);
    EXPECT_EQ(second.y, 50);
    EXPECT_EQ(second.srcX, 1);
    EXPECT_EQ(second.srcY, 1);
    EXPECT_EQ(second.srcW, 30);
    EXPECT_EQ(second.srcH, 14);
}

TEST_F(Graphics, ResetDrawStateRestoresWhiteOpaqueAlphaBlendingAndTheWholeWindow) {
    SetDrawColor(1, 2, 3);
    SetDrawAlpha(0.25f);
    SetDrawBlend(1);
    ResetDrawState(640, 475);
    const DrawState& context = GraphicsContext();
    EXPECT_EQ(context.red, 255);
    EXPECT_EQ(context.blue, 255);
    EXPECT_EQ(context.alpha, 1);
    EXPECT_EQ(context.blendMode, 0);
    EXPECT_EQ(context.scissorWidth, 640);
    EXPECT_EQ(context.scissorHeight, 475);
    EXPECT_TRUE(context.dirty);
    EXPECT_EQ(device.opsOf(DrawOp::Kind::Colour).back().r, 255);
    EXPECT_EQ(device.alpha, 1);
    EXPECT_EQ(device.blend, 0);
    EXPECT_EQ(device.scissor, (std::vector<int>{0, 0, 640, 475}));
}

TEST_F(Graphics, TransformReachesTheDeviceOnceBeforeTheFirstDrawing) {
    ResetDrawState(640, 475);
    FillRect(0, 0, 1, 1);
    FillRect(0, 0, 1, 1);
    EXPECT_EQ(device.transformsSet, 1);
    EXPECT_EQ(device.transform, (std::vector<float>{1, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(GraphicsContext().notIdentity);
    EXPECT_FALSE(GraphicsContext().dirty);
}

TEST(GraphicsWithoutDevice, DrawingOperationsDoNothing) {
    SetGraphicsDevice(nullptr);
    ClearScreen(0, 0, 0);
    FillRect(0, 0, 1, 1);
    EXPECT_EQ(LoadImageFile(u"button.png", 0), nullptr);
}
