/*
 * Checks renderDualCore, which splits the input's rows at half the height into a top and a bottom
 * part. Each part is extended into the other by o rows, o being the overlap times the render
 * scale. HalvesEffect fills each part's copy with its own grey and records the sizes of its copy
 * and view and where the view starts in the output. The output must show the top grey above the
 * half and the bottom grey from the half down, with no rows taken from the overlap. Splits that
 * cannot be made are refused before either half runs.
 */
#include "foundation/PixelImage.h"
#include "layers/DualCore.h"
#include "layers/RenderContext.h"

#include <gtest/gtest.h>

namespace
{
    /** Each half fills its copy with its own grey and notes where its view points. */
    class HalvesEffect : public DualCoreLayer
    {
    public:
        void renderTopHalf (RenderContext*, SxImageRgbaBytes* copy, SxImageRgbaBytes* view) override
        {
            fill (*copy, 10);
            topRows = copy->getHeight();
            topViewStart = view->getPixels();
            topViewRows = view->getHeight();
            // A view that does not own its pixels shows that the top part writes directly into the
            // output image.
            topViewOwns = view->ownsPixels();
        }

        void renderBottomHalf (RenderContext*, SxImageRgbaBytes* copy, SxImageRgbaBytes* view) override
        {
            fill (*copy, 200);
            bottomRows = copy->getHeight();
            bottomViewStart = view->getPixels();
            bottomViewRows = view->getHeight();
        }

        // Given in unscaled rows: with 3.5 and a render scale of 2 the expected o is 7.
        float getSplitOverlap() override { return overlap; }

        static void fill (SxImageRgbaBytes& image, uint8_t value)
        {
            for (uint64_t i = 0; i < image.getByteCount(); ++i)
                image.getPixels()[i] = value;
        }

        float overlap = 0.0f;
        int topRows = -1, bottomRows = -1, topViewRows = -1, bottomViewRows = -1;
        uint8_t* topViewStart = nullptr;
        uint8_t* bottomViewStart = nullptr;
        bool topViewOwns = true;
    };

    struct SplitCase
    {
        int height;
        float overlap;
        float scale;
        // Expected overlap in rows. For 31 rows, half is 15 and o is 7, so the top part has 22
        // rows, the bottom part 23, and the bottom view starts at row 8.
        int o;
    };

    class DualCoreSplit : public ::testing::TestWithParam<SplitCase> {};
}

TEST_P (DualCoreSplit, HalvesAreWrittenBackWithoutTheirOverlap)
{
    const auto c = GetParam();
    SxImageRgbaBytes input (5, c.height);
    RenderContext ctx;
    ctx.inputImage = &input;
    ctx.renderScale = c.scale;

    HalvesEffect effect;
    effect.overlap = c.overlap;
    ASSERT_TRUE (renderDualCore (&effect, &ctx));

    const int half = c.height / 2;
    auto* target = effect.getOutputImage();
    ASSERT_NE (target, nullptr);

    EXPECT_EQ (effect.topRows, half + c.o);
    EXPECT_EQ (effect.bottomRows, c.height - half + c.o);
    EXPECT_EQ (effect.topViewRows, half + c.o);
    EXPECT_EQ (effect.bottomViewRows, c.height - half + c.o);
    EXPECT_EQ (effect.topViewStart, target->getRowPointer (0));
    // The bottom view starts o rows above the half, inside the top part.
    EXPECT_EQ (effect.bottomViewStart, target->getRowPointer (half - c.o));
    EXPECT_FALSE (effect.topViewOwns);

    // 5 pixels of 4 bytes make 20 bytes per row.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < 5 * 4; ++x)
            ASSERT_EQ (target->getRowPointer (y)[x], y < half ? 10 : 200) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P (Cases, DualCoreSplit,
                          ::testing::Values (SplitCase { 10, 0.0f, 1.0f, 0 },
                                             SplitCase { 10, 3.0f, 1.0f, 3 },
                                             SplitCase { 11, 3.0f, 1.0f, 3 },
                                             SplitCase { 31, 3.5f, 2.0f, 7 }));

// With 9 rows and no overlap, half is 4, so the top part gets 4 rows and the bottom part 5.
TEST (DualCoreSplit, OddHeightGivesTheLowerPartOneRowMore)
{
    SxImageRgbaBytes input (3, 9);
    RenderContext ctx;
    ctx.inputImage = &input;
    HalvesEffect effect;
    ASSERT_TRUE (renderDualCore (&effect, &ctx));
    EXPECT_EQ (effect.bottomRows, effect.topRows + 1);
}

TEST (DualCoreSplit, UnsafeSplitsAreRefusedBeforeAnyThread)
{
    struct Refused { int height; float overlap; bool withInput; };
    // Refused: a single row, a negative overlap, an overlap of 5 on 10 rows (3 is accepted), a
    // huge overlap, and a context without an input image.
    for (auto c : { Refused { 1, 0.0f, true }, Refused { 10, -1.0f, true }, Refused { 10, 5.0f, true },
                    Refused { 10, 1.0e9f, true }, Refused { 10, 0.0f, false } })
    {
        SxImageRgbaBytes input (4, c.height);
        RenderContext ctx;
        ctx.inputImage = c.withInput ? &input : nullptr;
        HalvesEffect effect;
        effect.overlap = c.overlap;
        EXPECT_FALSE (renderDualCore (&effect, &ctx)) << c.height << " " << c.overlap;
        // Counters still at -1 show that neither half was rendered.
        EXPECT_EQ (effect.topRows, -1);
        EXPECT_EQ (effect.bottomRows, -1);
    }
    EXPECT_FALSE (renderDualCore (nullptr, nullptr));
}
