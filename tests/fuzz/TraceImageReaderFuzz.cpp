// The tracer's image readers (PNM and BMP, bitmaps and grey-maps) on arbitrary streams.
#include "QuietOutput.h"
#include "TraceImageReading.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    silenceMessageOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzreaders::readTraceImageStream (data, size);
    return 0;
}
