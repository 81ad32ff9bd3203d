// The unit tests' answer to a fault a TestAppComponent finds on its own: the running test
// fails with it.
#include "tests/support/TestAppComponent.h"

#include <gtest/gtest.h>

void reportTestComponentFault (const juce::String& what)
{
    ADD_FAILURE() << what;
}
