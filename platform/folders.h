#pragma once
// Where the programs keep their files.
//
//   config  $XDG_CONFIG_HOME/pabx   (default ~/.config/pabx): the user's settings,
//           win.ini, the current user's registry file
//   data    $XDG_DATA_HOME/pabx     (default ~/.local/share/pabx): the files the
//           programs keep beside themselves ("Tkkonfig.def", "Default.lcr", ...)
//   state   $XDG_STATE_HOME/pabx    (default ~/.local/state/pabx): files a program
//           writes for itself and nobody edits
//   runtime $XDG_RUNTIME_DIR/pabx   (default /tmp/pabx-<uid>): sockets; made private
//           by platform/runtime_dir.h
//   machine $PABX_MACHINE_DIR       (default /etc/xdg/pabx): machine-wide settings,
//           the local machine's registry file
//   program the folder of the running program; read-only, the install folder
//
// A variable that is unset, empty or not an absolute path counts as unset, as
// the XDG rules say. Nothing here creates a folder except ensureFolder.

#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace platform {

std::filesystem::path configFolder();
std::filesystem::path dataFolder();
std::filesystem::path stateFolder();
std::filesystem::path runtimeFolder();
std::filesystem::path machineFolder();
std::filesystem::path programFolder();
// The running program's own file; empty when it cannot be told.
std::filesystem::path programPath();
// The folder of the program or shared library whose code or data holds `address`;
// empty when it cannot be told.
std::filesystem::path folderOfCode(const void *address);

// Creates the folder and its parents; true when it exists afterwards. New folders
// get the given mode (less the umask); an existing one is left as it is.
bool ensureFolder(const std::filesystem::path &folder, mode_t mode = 0700);

// A file the programs keep beside themselves: the data folder's copy, else the
// program folder's; empty when neither exists. The name matches regardless of
// letter case when no file of exactly that name exists, as on Windows.
std::filesystem::path findDataFile(std::string_view name);

// Where such a file is written: always the data folder, created when missing;
// empty when the folder cannot be created. An existing file whose name differs
// only in case is reused.
std::filesystem::path dataFileForWriting(std::string_view name);

// Looks for name in folder, exactly or else regardless of letter case.
std::filesystem::path findInFolder(const std::filesystem::path &folder, std::string_view name);

} // namespace platform
