/*
 * Turns an element's address into text for the chains' trace lines.
 */
#include "lcr/core/chain.h"

#include <cstdio>

namespace lcr {

std::string ElementAddress(const void *element) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", element);
    return text;
}

} // namespace lcr
