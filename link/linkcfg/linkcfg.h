#pragma once
// The C interface of liblinkcfg.so, the link configuration library.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Shows the link's port settings dialog modally over the caller's application; 1 when
// the user confirmed with OK, else 0. parent: the caller's main window handle, or 0.
int32_t Vemu2ConfigDialog(uint32_t parent);
// The uninstaller's hooks. There is no telephony service provider to remove here.
int32_t UninstInitialize(uint32_t owner, uint32_t instance, uint32_t unused);
int32_t UninstUnInitialize(uint32_t unused1, uint32_t unused2, uint32_t unused3);

#ifdef __cplusplus
}
#endif
