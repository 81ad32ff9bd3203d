#pragma once

#include <juce_core/juce_core.h>

/** The text of every floating value the program stores (property sets, presets, undo
    snapshots, settings): C's "%g" with 6 significant digits, trailing zeros dropped, and
    always "." as the decimal point whatever the process locale.

    0.75 -> "0.75", 0.2117734 -> "0.211773", 556.9571 -> "556.957", 1.0 -> "1", 0 -> "0",
    1234567.0 -> "1.23457e+06". Infinities and NaN give "inf", "-inf" and "nan" (or "-nan"). */
juce::String formatStoredNumber (double value);
