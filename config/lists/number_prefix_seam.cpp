/*
 * Keeps one dialog function for the whole process in a function-local static, created on first
 * use.
 */
#include "config/lists/number_prefix_seam.h"

namespace lists {

namespace {
NumberPrefixDialog &Dialog()
{
    static NumberPrefixDialog dialog;
    return dialog;
}
} // namespace

void SetNumberPrefixDialog(NumberPrefixDialog dialog) { Dialog() = std::move(dialog); }

const NumberPrefixDialog &GetNumberPrefixDialog() { return Dialog(); }

} // namespace lists
