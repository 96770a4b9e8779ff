// libsvcclient.so: "QueryInterface" hands out the interface of one service kind.
#include "remote/include/service_kinds.h"
#include "remote/svcclient/svc_client.h"

#include <new>

extern "C" __attribute__((visibility("default"))) svc::CSvcInterface *QueryInterface(std::uint32_t serviceIndex)
{
    if (serviceIndex >= remote::kServiceKinds.size())
        return nullptr;
    return new (std::nothrow) svcclient::SvcClient(serviceIndex);
}

static_assert(std::is_same_v<decltype(&QueryInterface), svc::QueryInterfaceFunction>);
