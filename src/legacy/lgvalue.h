#pragma once
// Values of the IBIS 1.x checker: a number with an optional scale letter or
// unit, or NA where the column allows it.
#include <string_view>

// What a value's column holds.
enum LGMARK : char {
    LGMARK_ABSENT = 0,     // not given, or refused
    LGMARK_PRESENT = 'P',  // a number, with a unit or nothing after it
    LGMARK_NA = 'N',       // the NA placeholder
    // otherwise the scale letter that followed the number: M k m u n p
};

struct LGVALUE {
    double dValue = 0.0;
    char cMark = LGMARK_ABSENT;
};

// Reads one value; pszLabel names it in the messages. Returns 1 when the
// value was taken, 0 when it was refused.
int LGVALUE_Read(std::string_view text, std::string_view szLabel, bool bNAAllowed, LGVALUE& value);
// A ramp ratio "rise/time": two values joined by "/", or NA as a whole.
int LGVALUE_ReadRatio(std::string_view text, std::string_view szLabel, bool bNAAllowed,
                      LGVALUE& rise, LGVALUE& time);
