#pragma once
// What the data model's benchmarks share: a whole configuration with every list at its
// capacity, the edition context of an edition, and plain POSIX file I/O as a baseline.

#include <filesystem>
#include <string>

#include "data/edition_context.h"
#include "data/edition_strings.h"

class CData_All;

namespace bench {

// Every slot with texts in it, and the two open-ended lists (phonebook, display texts) full.
void FillToCapacity(CData_All &all);

// The edition's settings and default capabilities, row DRAVO.
EditionContext ContextOf(Edition edition);

// A fresh folder in memory (tmpfs) when the machine has one, else in the temporary folder:
// both sides of a ratio then pay the same for the file system.
std::filesystem::path MemoryFolder(const std::string &name);
// A fresh folder on the disk of the temporary folder.
std::filesystem::path DiskFolder(const std::string &name);

// Plain writes and reads of a whole file.
bool PlainWrite(const std::string &path, const std::string &bytes);
// Written as durably as a document save: temporary file, fsync, rename, fsync of the folder.
bool PlainDurableWrite(const std::string &path, const std::string &bytes);
std::string PlainRead(const std::string &path);

} // namespace bench
