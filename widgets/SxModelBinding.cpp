/*
 * Implements the read and write helpers of a model binding: writes go to whichever variables are
 * bound, and reads prefer the float variable over the byte one.
 */
#include "widgets/SxModelBinding.h"

#include <cstring>

bool SxModelBinding::isBound() const noexcept
{
    // Index and colour variables count as bound too, even though readValue cannot read them.
    return floatValue != nullptr || byteValue != nullptr || indexValue != nullptr || colourValue != nullptr;
}

// When both are bound, the float and the byte variables both receive the value; the index and
// colour variables are left alone.
void SxModelBinding::writeValue (double value) const noexcept
{
    if (floatValue != nullptr)
        *floatValue = (float) value;

    // For example, 3.9 stores 3 and 300.5 stores 255; -2 and NaN store 0, since NaN fails the
    // first comparison.
    if (byteValue != nullptr)
    {
        // Truncation toward zero; the limit only keeps an out-of-range or NaN value
        // from being an undefined conversion.
        const double limited = value >= 0.0 ? (value <= 255.0 ? value : 255.0) : 0.0;
        *byteValue = (uint8_t) (int) limited;
    }
}

void SxModelBinding::writeIndex (int index) const noexcept
{
    if (indexValue != nullptr)
        *indexValue = index;
}

bool SxModelBinding::writeColour (uint32_t colour) const noexcept
{
    // memcmp compares the four raw bytes, so the result does not depend on byte order.
    if (colourValue == nullptr || std::memcmp (colourValue, &colour, sizeof (colour)) == 0)
        return false;

    std::memcpy (colourValue, &colour, sizeof (colour));
    return true;
}

bool SxModelBinding::readValue (double& value) const noexcept
{
    // The float is checked first, so when both are bound the byte variable is never read.
    if (floatValue != nullptr)
    {
        value = *floatValue;
        return true;
    }

    if (byteValue != nullptr)
    {
        value = *byteValue;
        return true;
    }

    return false;
}
