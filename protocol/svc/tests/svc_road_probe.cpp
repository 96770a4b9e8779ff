// Binds the client service library by its role name from this program's own folder, as the
// suite's programs do, and prints what came of it: "bound" or "not bound".
#include "protocol/svc/svc_library.h"

#include <cstdio>

int main()
{
    svc::SvcLibrary library;
    const bool bound = library.Bind("SVCZELKO.DLL", svc::kServiceCharges) == svc::BindResult::Bound;
    std::printf("%s\n", bound ? "bound" : "not bound");
    return bound ? 0 : 1;
}
