#include "NumberText.h"

#include <charconv>

juce::String formatStoredNumber (double value)
{
    // std::to_chars in the general format with a precision is printf's "%.6g", but it never
    // consults the locale, so a comma-decimal locale cannot leak into stored files.
    char buffer[32];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 6);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}
