/*
 * Builds the text table on the first call and shares it from then on.
 */
#include "lcr/core/tlangde_texts.h"

#include "remote/resources/resource_library.h"

namespace lcr {

const platform::StringTable &TlangdeTable() {
    static const platform::StringTable table(remote::TlangdeTexts());
    return table;
}

} // namespace lcr
