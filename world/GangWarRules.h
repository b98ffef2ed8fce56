// Number conversions shared by the gang war's rules: data and scripts can hand them any value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace gangwar {

// Truncates toward zero; NaN or a value outside the 32-bit range gives INT_MIN, as every float to
// integer conversion of the game does.
inline std::int32_t TruncToInt(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(value));
}

// A 64-bit intermediate brought back into the 32-bit range.
inline std::int32_t Saturate(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace gangwar
