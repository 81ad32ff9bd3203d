// Linked into the layer-stack and preset targets with the linker's --wrap (see
// CMakeLists.txt): the scene effect takes its objects and clouds from small copies of the
// embedded images, decoded once a name, and fits an object into 32 pixels where the
// preview fits it into 900. An input then renders in well under a millisecond rather than
// decoding and sharpening megapixels, while the readers, the stack and the render code
// under test are the product's own.
#include "filters/BandSplit.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "layers/Quillmere.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace
{
    constexpr int smallSide = 32;

    void shrinkInto (int& w, int& h, int side)
    {
        if (w <= side && h <= side)
            return;
        const int longer = std::max (w, h);
        w = std::max (1, (int) ((long long) w * side / longer));
        h = std::max (1, (int) ((long long) h * side / longer));
    }

    template <typename Image>
    Image* smallCopy (const juce::String& name, Image* (*decode) (const juce::String&))
    {
        static std::mutex lock;
        static std::map<juce::String, std::unique_ptr<Image>> kept;
        std::lock_guard<std::mutex> guard (lock);
        auto found = kept.find (name);
        if (found == kept.end())
        {
            std::unique_ptr<Image> image (decode (name));
            if (image != nullptr)
            {
                int w = bandsplit::widthOf (*image), h = bandsplit::heightOf (*image);
                shrinkInto (w, h, smallSide);
                resize (*image, w, h, 1);
            }
            found = kept.emplace (name, std::move (image)).first;
        }
        return found->second != nullptr ? new Image (*found->second) : nullptr;
    }

    const bool smallPreviews = [] { Quillmere::setPreviewObjectSide (smallSide); return true; }();
}

extern "C"
{
    SxImageRgbaBytes* __real__Z15loadObjectImageRKN4juce6StringE (const juce::String& name);
    SxImageAlphaByte* __real__Z14loadCloudAlphaRKN4juce6StringE (const juce::String& name);

    // loadObjectImage (const juce::String&)
    SxImageRgbaBytes* __wrap__Z15loadObjectImageRKN4juce6StringE (const juce::String& name)
    {
        return smallCopy<SxImageRgbaBytes> (name, __real__Z15loadObjectImageRKN4juce6StringE);
    }

    // loadCloudAlpha (const juce::String&)
    SxImageAlphaByte* __wrap__Z14loadCloudAlphaRKN4juce6StringE (const juce::String& name)
    {
        return smallCopy<SxImageAlphaByte> (name, __real__Z14loadCloudAlphaRKN4juce6StringE);
    }
}
