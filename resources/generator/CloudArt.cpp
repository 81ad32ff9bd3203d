// Cloud, mist, gloom, storm and rain overlays: value noise shaped per kind, soft blurs and
// rain streaks, finally levelled to a mean of 127 so that the overlay neither darkens nor
// lightens the scene on average.
#include "AssetArt.h"

#include "foundation/Random.h"

#include <algorithm>
#include <cmath>

namespace assetgen
{
namespace
{
    using Field = std::vector<float>;

    struct CloudStyle
    {
        int seed;
        float featureSize;   // pixels of the largest noise feature
        float stretchX;      // > 1 stretches features horizontally
        int octaves;
        float persistence;
        float cover;         // 0..1, how much of the sky the clouds fill
        float spread;        // mean distance from the mean, in grey levels
        float topWeight;     // > 0 darkens/brightens towards the top (storm banks)
        int rainStreaks;     // number of streaks
        float rainAngle;     // degrees from vertical, positive leans right
        float rainLength;    // pixels
        float rainStrength;  // 0..1
        float blur;          // final blur radius in pixels
        bool billows;        // separate clouds with soft edges instead of an even haze
    };

    CloudStyle styleFor (const juce::String& name)
    {
        // seed, feature size, stretch, octaves, persistence, cover, spread, top weight,
        // streaks, angle, length, streak strength, blur, billows
        if (name == "01-mist 2")       return { 11, 420, 3.0f, 5, 0.55f, 0.55f, 20.0f, 0.0f, 0, 0, 0, 0, 6, false };
        if (name == "01-mist")         return { 12, 300, 4.0f, 5, 0.50f, 0.50f, 24.0f, 0.2f, 0, 0, 0, 0, 8, false };
        if (name == "01-rain-clouds")  return { 13, 260, 1.6f, 6, 0.55f, 0.60f, 38.0f, 0.6f, 2600, 6, 90, 0.55f, 3, true };
        if (name == "02-gloom-b")      return { 14, 500, 1.5f, 4, 0.45f, 0.50f, 26.0f, 0.3f, 0, 0, 0, 0, 14, false };
        if (name == "02-rain-down")    return { 15, 380, 1.2f, 4, 0.50f, 0.45f, 30.0f, 0.0f, 5200, 0, 120, 0.9f, 1, false };
        if (name == "03-clouds 2")     return { 16, 340, 1.8f, 6, 0.55f, 0.55f, 40.0f, 0.0f, 0, 0, 0, 0, 3, true };
        if (name == "03-clouds-b")     return { 17, 280, 1.4f, 6, 0.55f, 0.45f, 42.0f, 0.0f, 0, 0, 0, 0, 3, true };
        if (name == "03-clouds")       return { 18, 400, 2.0f, 6, 0.60f, 0.60f, 40.0f, 0.2f, 0, 0, 0, 0, 3, true };
        if (name == "04-angled-left")  return { 19, 400, 1.0f, 3, 0.50f, 0.40f, 30.0f, 0.0f, 4200, -24, 140, 0.9f, 1, false };
        if (name == "04-angled-right") return { 20, 400, 1.0f, 3, 0.50f, 0.40f, 30.0f, 0.0f, 4200, 24, 140, 0.9f, 1, false };
        if (name == "05-rain-storm")   return { 21, 300, 1.5f, 6, 0.60f, 0.65f, 42.0f, 0.8f, 3800, 10, 110, 0.7f, 3, true };
        if (name == "06-storm-clouds") return { 22, 320, 1.7f, 7, 0.62f, 0.70f, 46.0f, 0.9f, 0, 0, 0, 0, 3, true };
        if (name == "07-storm-clouds") return { 23, 260, 1.3f, 7, 0.62f, 0.65f, 46.0f, 0.6f, 0, 0, 0, 0, 3, true };
        if (name == "08-storm-rain")   return { 24, 300, 1.6f, 6, 0.60f, 0.70f, 44.0f, 0.9f, 4500, -8, 120, 0.75f, 3, true };
        if (name == "09-Mist")         return { 25, 360, 2.6f, 5, 0.45f, 0.55f, 22.0f, 0.0f, 0, 0, 0, 0, 10, false };
        if (name == "Rain1")           return { 26, 500, 1.0f, 3, 0.50f, 0.40f, 32.0f, 0.0f, 3000, 4, 70, 1.0f, 0, false };
        if (name == "Rain3")           return { 27, 500, 1.0f, 3, 0.50f, 0.40f, 32.0f, 0.0f, 6500, -6, 50, 0.8f, 0, false };
        if (name == "Rain5")           return { 28, 500, 1.0f, 3, 0.50f, 0.40f, 32.0f, 0.0f, 5000, 14, 180, 0.9f, 1, false };
        if (name == "Rain6")           return { 29, 500, 1.0f, 3, 0.50f, 0.40f, 32.0f, 0.0f, 8000, 2, 90, 0.8f, 0, false };
        return                                { 30, 500, 1.0f, 3, 0.50f, 0.40f, 32.0f, 0.0f, 4000, -3, 240, 0.9f, 1, false };
    }

    /** Three box passes along rows and columns approximate a Gaussian of the radius. */
    void blurField (Field& f, int w, int h, int radius)
    {
        if (radius < 1)
            return;
        std::vector<float> line ((size_t) std::max (w, h));
        auto pass = [&] (float* base, int count, int step)
        {
            for (int p = 0; p < count; ++p) line[(size_t) p] = base[(size_t) p * (size_t) step];
            float sum = 0;
            const float norm = 1.0f / (float) (2 * radius + 1);
            auto at = [&] (int i) { return line[(size_t) std::clamp (i, 0, count - 1)]; };
            for (int i = -radius; i <= radius; ++i) sum += at (i);
            for (int p = 0; p < count; ++p)
            {
                base[(size_t) p * (size_t) step] = sum * norm;
                sum += at (p + radius + 1) - at (p - radius);
            }
        };
        for (int k = 0; k < 3; ++k)
        {
            for (int y = 0; y < h; ++y) pass (f.data() + (size_t) y * (size_t) w, w, 1);
            for (int x = 0; x < w; ++x) pass (f.data() + x, h, w);
        }
    }

    float smoothStep (float e0, float e1, float x)
    {
        const float t = std::clamp ((x - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }

    /** The noise is sampled every second pixel and interpolated: the finest detail that
        survives the final blur is several pixels wide, and drawing costs a quarter. */
    Field cloudField (const CloudStyle& s, int w, int h)
    {
        ValueNoise noise (s.seed * 97), detail (s.seed * 97 + 31);
        noise.setOctaves (s.octaves);
        noise.setPersistence (s.persistence);
        detail.setOctaves (3);
        const int step = 2, gw = w / step + 2, gh = h / step + 2;
        Field grid ((size_t) gw * (size_t) gh);
        const float sx = 1.0f / (s.featureSize * s.stretchX), sy = 1.0f / s.featureSize;
        // Fractal noise gathers around 0.5; the cover moves the edge of the clouds across it.
        const float edge = 0.6f - 0.2f * s.cover;
        for (int gy = 0; gy < gh; ++gy)
            for (int gx = 0; gx < gw; ++gx)
            {
                const float fx = (float) (gx * step) * sx + 3.1f, fy = (float) (gy * step) * sy + 7.3f;
                float v = noise.evaluate (fx, fy);
                if (s.billows)
                {
                    const float density = smoothStep (edge - 0.12f, edge + 0.12f, v);
                    v = density * (0.65f + 0.35f * detail.evaluate (fx * 4.0f, fy * 4.0f)) + 0.15f * v;
                }
                grid[(size_t) gy * (size_t) gw + (size_t) gx] = v;
            }

        Field f ((size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
        {
            float* row = f.data() + (size_t) y * (size_t) w;
            const int gy = y / step;
            const float ty = (float) (y % step) / (float) step;
            const float* g0 = grid.data() + (size_t) gy * (size_t) gw;
            const float* g1 = g0 + gw;
            // Heavy skies are darker at the top, where the cloud bank is thickest.
            const float shade = s.topWeight * (0.5f - (float) y / (float) h) * 0.35f;
            for (int x = 0; x < w; ++x)
            {
                const int gx = x / step;
                const float tx = (float) (x % step) / (float) step;
                const float top = g0[gx] + (g0[gx + 1] - g0[gx]) * tx, bottom = g1[gx] + (g1[gx + 1] - g1[gx]) * tx;
                row[x] = top + (bottom - top) * ty - shade;
            }
        }
        return f;
    }

    /** Rain: thin bright streaks of varied length and brightness at one angle. */
    void addRain (Field& f, const CloudStyle& s, int w, int h)
    {
        juce::Image streaks (juce::Image::SingleChannel, w, h, true);
        {
            juce::Graphics g (streaks);
            juce::Random random (s.seed);
            const float angle = juce::degreesToRadians (s.rainAngle);
            const float dx = std::sin (angle), dy = std::cos (angle);
            for (int i = 0; i < s.rainStreaks; ++i)
            {
                const float length = s.rainLength * (0.4f + random.nextFloat());
                const float x = random.nextFloat() * ((float) w + 2 * length) - length;
                const float y = random.nextFloat() * ((float) h + length) - length;
                g.setColour (juce::Colours::white.withAlpha (s.rainStrength * (0.25f + 0.75f * random.nextFloat())));
                g.drawLine (x, y, x + dx * length, y + dy * length, 0.8f + 1.6f * random.nextFloat());
            }
        }
        const juce::Image::BitmapData data (streaks, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* in = data.getLinePointer (y);
            float* row = f.data() + (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x)
                row[x] = row[x] * 0.75f + (float) in[x * data.pixelStride] / 255.0f * 0.8f;
        }
    }

    /** Levels the field to bytes with the given mean; the spread keeps the field's shape. */
    std::vector<uint8_t> toBytes (const Field& f, float mean, float targetSpread)
    {
        double sum = 0;
        for (float v : f) sum += v;
        const float average = (float) (sum / (double) f.size());
        double spread = 0;
        for (float v : f) spread += std::abs (v - average);
        spread /= (double) f.size();
        const float gain = spread > 1e-6 ? (float) (targetSpread / spread) : 1.0f;

        std::vector<uint8_t> out (f.size());
        // Clipping moves the mean, so the offset is corrected a few times.
        float offset = mean;
        for (int iteration = 0; iteration < 4; ++iteration)
        {
            double total = 0;
            for (size_t i = 0; i < f.size(); ++i)
            {
                const float v = std::clamp ((f[i] - average) * gain + offset, 0.0f, 255.0f);
                out[i] = (uint8_t) (v + 0.5f);
                total += out[i];
            }
            offset += mean - (float) (total / (double) f.size());
        }
        return out;
    }
}

GreyImage drawCloud (const juce::String& name)
{
    GreyImage image;
    image.width = name == "Rain5" || name == "Rain6" ? 1333 : (name == "Rain7" ? 1240 : 1000);
    image.height = 1000;
    const CloudStyle style = styleFor (name);
    Field f = cloudField (style, image.width, image.height);
    if (style.rainStreaks > 0)
        addRain (f, style, image.width, image.height);
    blurField (f, image.width, image.height, (int) style.blur);
    image.pixels = toBytes (f, 127.0f, style.spread);
    return image;
}
}
