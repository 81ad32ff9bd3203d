#pragma once

#include <cstdint>

//==============================================================================
/** The model variables one value control of the kit edits.

    A control is given pointers to the variables it edits and never owns them, never
    copies them into a model of its own and does not check that they stay alive: the
    owner keeps them alive as long as the control exists. A null pointer means that
    kind of variable is not bound and is skipped both when writing and when reading.

    The contract every value control follows on user input: write every bound variable
    first, then tell the owner, so an owner that reads the variable when notified sees
    the new value. */
struct SxModelBinding
{
    float* floatValue = nullptr;     ///< receives the value as float
    uint8_t* byteValue = nullptr;    ///< receives the value truncated toward zero
    int* indexValue = nullptr;       ///< receives an index
    uint32_t* colourValue = nullptr; ///< packed colour: bytes alpha, red, green, blue in memory

    /** True when any variable is bound. */
    bool isBound() const noexcept;

    /** Writes a control value into the float (first) and the byte variable.
        The byte receives the value truncated toward zero; the control's range keeps it
        within 0..255, and a value outside is limited to 0..255 rather than wrapped. */
    void writeValue (double value) const noexcept;

    /** Writes an index into the bound index variable. */
    void writeIndex (int index) const noexcept;

    /** Compares all four bytes of colour with the bound colour. Equal, or no colour
        bound: writes nothing and returns false (the control then tells nobody).
        Different: stores the four bytes and returns true. */
    bool writeColour (uint32_t colour) const noexcept;

    /** Reads the float variable, or the byte variable (widened) when no float is bound,
        into value. Returns false, leaving value unchanged, when neither is bound. */
    bool readValue (double& value) const noexcept;
};
