#pragma once
// The configuration program's own texts by resource id.

#include "platform/strings.h"

platform::StringTable PabxcfgStrings();
