// The files that this run reads and writes, known by the names under which it opened them.
#pragma once

#include <optional>
#include <string>

namespace korva {

enum class FileUse { Read, Written };

/// Remembers that the run has opened the file of this name, to read it or to write it.
void NoteFileUse(const std::string& Name, FileUse Use);

/// The first name noted for that use that leads to the same file as `Name`, through whatever
/// links: a file that no output may replace, or that no input may be read from. The run writes its
/// standard streams from its first line on: a regular file that one of them goes to is written,
/// under the name "standard output" or "standard error".
std::optional<std::string> NotedFile(const std::string& Name, FileUse Use);

}  // namespace korva
