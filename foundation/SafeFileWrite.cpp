/*
 * Streams the writer's output into a temporary file and replaces the target only when nothing
 * failed; on any early return the temporary file is discarded.
 */
#include "SafeFileWrite.h"

bool writeFileThroughTemporary (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer,
                                int bufferSize)
{
    if (target == juce::File())
        return false;
    juce::TemporaryFile temporary (target);
    {
        // Scoped so the stream is closed before the temporary file replaces the target.
        juce::FileOutputStream output (temporary.getFile(), bufferSize);
        if (! output.openedOk())
            return false;
        const bool written = writer (output);
        // Flushed first so buffered bytes that fail to write show up in the status checked next.
        output.flush();
        if (! written || output.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
