// libcomline.so's one export.
#include "lcr/serial/comline_dialog.h"
#include "lcr/serial/comline_sio.h"

// The caller owns the new object and ends it with Release; a failed allocation of it gives null.
extern "C" __attribute__((visibility("default"))) comline::CSioInterface *QueryInterface(std::uint32_t service)
{
    if (service != comline::kSerialService)
        return nullptr;
    return new (std::nothrow) comline::ComlineSio({}, comline::RunComlineDialog);
}
