// Reading stored records at the sizes their readers accept: a stroke's line in the nested
// point-list form at its bound of 2^20 points, once with every point's two keys present
// (written last to first, as a record from outside may hold them: 110 MB of plist text) and
// once as a short record that only states the count. Each should load in about a second on
// one core, the short one in a few milliseconds; read straight from the plain plist text
// they take 0.39 s and 0.6 ms (taskset -c 7; 3.5 s and 3 ms through the framework's
// element tree).
// And the colour history at its bound of 4096 colours: written into a property set, loaded
// from one (which saves the history file), and a start that reads the file it leaves (the
// list holds 27 colours, the file 16 k keys). Each should take well under 0.1 s. The history
// file lies in a scratch folder.
#include "app/ColorHistoryAddon.h"
#include "painting/PointList.h"
#include "tests/support/PlistText.h"

#include <benchmark/benchmark.h>

namespace
{
    void nestedPointListAtItsBound (benchmark::State& state)
    {
        const int count = kMaxNestedPointCount;
        const bool everyKey = state.range (0) != 0;
        std::vector<std::pair<juce::String, juce::String>> pairs { { "Count", juce::String (count) },
                                                                    { "Item=0ValueX", "1" } };
        for (int i = count - 1; everyKey && i >= 0; --i)
        {
            pairs.emplace_back ("Item=" + juce::String (i) + "ValueX", juce::String (i));
            pairs.emplace_back ("Item=" + juce::String (i) + "ValueY", juce::String (i) + ".25");
        }
        SxPropertySet set;
        set.setStringValue ("mLine", plistTextOf (pairs));
        pairs.clear();

        for (auto _ : state)
        {
            PointList list;
            loadPointList (list, set, "mLine");
            if (list.size() != (size_t) count)
                state.SkipWithError ("points missing");
        }
        state.counters["MB"] = (double) set.getValue ("mLine", {}).getNumBytesAsUTF8() / 1.0e6;
    }

    juce::Array<PackedColour> fullHistory()
    {
        juce::Array<PackedColour> colours;
        for (int i = 0; i < ColorHistoryAddon::maxStoredColors; ++i)
            colours.add (packColour (255, i & 0xff, i >> 4, i * 7));
        return colours;
    }

    /** A history whose file lies in a fresh scratch folder, removed with it. */
    struct ScratchHistory
    {
        ScratchHistory() { history.historyFolderName = folder.getFile().getFullPathName(); }
        juce::TemporaryFile folder;
        ColorHistoryAddon history;
    };

    void colourHistoryWrittenToASet (benchmark::State& state)
    {
        const auto colours = fullHistory();
        for (auto _ : state)
        {
            SxPropertySet set;
            ColorHistoryAddon::writeColorsToPropertySet (colours, set);
            benchmark::DoNotOptimize (set.getAllProperties().size());
        }
    }

    void colourHistoryLoadedFromASet (benchmark::State& state)
    {
        SxPropertySet set;
        ColorHistoryAddon::writeColorsToPropertySet (fullHistory(), set);
        ScratchHistory scratch;
        int round = 0;
        for (auto _ : state)
        {
            // Another first colour each time, so that every save writes the file.
            set.setIntValue ("ColorRed0", ++round & 0xff);
            scratch.history.loadFromPropertySet (set);
        }
    }

    void startWithAFullHistoryFile (benchmark::State& state)
    {
        SxPropertySet set;
        ColorHistoryAddon::writeColorsToPropertySet (fullHistory(), set);
        ScratchHistory scratch;
        scratch.history.loadFromPropertySet (set);
        for (auto _ : state)
        {
            ColorHistoryAddon started;
            started.historyFolderName = scratch.history.historyFolderName;
            started.load();
            benchmark::DoNotOptimize (started.getColors().size());
        }
    }
}

BENCHMARK (colourHistoryWrittenToASet)->Unit (benchmark::kMillisecond);
BENCHMARK (colourHistoryLoadedFromASet)->Unit (benchmark::kMillisecond);
BENCHMARK (startWithAFullHistoryFile)->Unit (benchmark::kMillisecond);
BENCHMARK (nestedPointListAtItsBound)->ArgName ("everyKey")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->Iterations (3);
