#pragma once
// The German texts of the record columns, by string-resource id, as Windows-1252
// bytes (the data model's text form). The ids are the resource numbers the editors and
// lists use; a missing id gives an empty text
// (and is recorded by the table).

#include <span>
#include <string>

#include "platform/strings.h"

namespace records {

// The record texts as string resources (UTF-8), for a program's own table.
std::span<const platform::StringResource> RecordStringResources();
// One text as Windows-1252 bytes.
const std::string &Res(int id);

} // namespace records
