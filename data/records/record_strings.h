#pragma once
// The German texts of the record columns, by string-resource id, as Windows-1252
// bytes (the data model's text form). The ids are the resource numbers the editors and
// lists use; a missing id gives an empty text.

#include <string>

namespace records {

const std::string &Res(int id);

} // namespace records
