// The numeric parameters of a control sequence, as the VT, ANSI and HFT parsers collect
// them: digits and ';' go into a fixed list that lives in the emulator's state block, so
// a sequence may end in a later receive buffer. A value stops at the emulator's
// saturation and separators past the last place are dropped, so a host can neither wrap
// a count (ESC[99999A moves to the edge) nor write past the list. The code that acts on
// a sequence gets the finished list.
#pragma once
#include <stdint.h>
#include <string.h>

// A finished list of Count values; a place the sequence did not give reads as 0.
struct ParameterList {
    const int16_t* Values;
    int Count;

    int operator[](int i) const { return i >= 0 && i < Count ? Values[i] : 0; }
    // Counts and positions, where 0 and a missing value both mean 1.
    int AtLeastOne(int i) const {
        const int value = (*this)[i];
        return value == 0 ? 1 : value;
    }
};

// What one byte was to the collector.
enum ParameterByte { NOT_A_PARAMETER, PARAMETER_DIGIT, PARAMETER_SEPARATOR };

// Capacity places of at most Saturation each, over the two fields of a state block: the
// values and the index of the place being filled (Capacity once every place is used).
template <int Capacity, int Saturation>
struct ParameterCollector {
    static_assert(Capacity > 0 && Saturation > 0 && Saturation <= INT16_MAX, "the places are 16-bit words");

    int16_t (&Values)[Capacity];
    int16_t& Index;

    void Clear() {
        memset(Values, 0, sizeof Values);
        Index = 0;
    }

    // Digits and ';' go in; any other byte is left to the parser.
    ParameterByte Take(uint8_t byte) {
        if (byte >= '0' && byte <= '9') {
            if (Index >= 0 && Index < Capacity) {
                const int value = Values[Index] * 10 + (byte - '0');
                Values[Index] = static_cast<int16_t>(value > Saturation ? Saturation : value);
            }
            return PARAMETER_DIGIT;
        }
        if (byte == ';') {
            if (Index < Capacity)
                ++Index;
            return PARAMETER_SEPARATOR;
        }
        return NOT_A_PARAMETER;
    }

    // Every place up to the one being filled, that one included: a sequence without
    // digits has one parameter, 0.
    ParameterList Collected() const { return {Values, Index + 1 < Capacity ? Index + 1 : Capacity}; }
    // The first count places (a parser that counts the places it saw filled).
    ParameterList First(int count) const {
        return {Values, count < 0 ? 0 : count > Capacity ? Capacity : count};
    }
};
