#include "Virelo/engine/WindowInfo.h"

#include "Virelo/foundation/Text.h"

#include <cmath>

namespace virelo {

namespace {

// Printed through the floating-point formatter so that values beyond any integer type stay exact
// and defined.
std::string truncatedText(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    double whole = std::trunc(value);
    if (whole == 0)
        whole = 0; // no "-0" for values between -1 and 0
    return text::fixedDecimals(whole, 0);
}

} // namespace

std::string WindowInfo::frameDescription() const {
    return truncatedText(frame.x) + ", " + truncatedText(frame.y) + " \u2014 " + truncatedText(frame.width) +
           "\u00D7" + truncatedText(frame.height);
}

} // namespace virelo
