/*
 * Returns the folder named by the QUILL_SOURCE_DIR build definition.
 */
#include "SourceTree.h"

juce::File getSourceTree()
{
    return juce::File (QUILL_SOURCE_DIR);
}
