// Reading stored records at the sizes their readers accept: a stroke's line in the nested
// point-list form at its bound of 2^20 points, once with every point's two keys present
// (written last to first, as a record from outside may hold them: 110 MB of XML, whose
// parse takes most of the time) and once as a short record that only states the count. Each
// should load in about a second on one core, the short one in a few milliseconds.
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
}

BENCHMARK (nestedPointListAtItsBound)->ArgName ("everyKey")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->Iterations (3);

BENCHMARK_MAIN();
