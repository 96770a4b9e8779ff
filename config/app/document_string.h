#pragma once
// The document string (resource 120) of an edition: window title, new document's title,
// type name, filter, extension and file type. Editions combined take the string of the
// last edition flag that decides the profile too (configuration, phone book, call by
// call), else that of the speed dial or call forwarding.

#include "data/edition_context.h"

const char *DocumentString(const EditionSettings &edition);
