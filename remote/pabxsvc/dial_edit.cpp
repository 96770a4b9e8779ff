/*
 * Decides by plain comparison which characters a dial string may hold.
 */
#include "remote/pabxsvc/dial_edit.h"

namespace pabxsvc {

bool IsDialCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

} // namespace pabxsvc
