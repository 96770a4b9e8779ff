#pragma once
// A folder world of its own for targets that read and write files: HOME, the XDG folders and
// the machine folder point into a fresh temporary folder, which is also the working folder.
// Made once per process, before the first input.

namespace fuzz {

void EnterOwnWorld();

} // namespace fuzz
