/*
 * Keeps one process-wide list of names with their use, filled by NoteFileUse and searched by
 * NotedFile.
 */
#include "platform/FileUse.h"

#include <algorithm>
#include <vector>

#include "platform/TextFile.h"

namespace korva {
namespace {

struct Noted {
  std::string Name;
  FileUse Use;
};

std::vector<Noted> Files;

}  // namespace

void NoteFileUse(const std::string& Name, FileUse Use) {
  // Compares the spelling only, so two links to one file are both kept; NotedFile resolves them
  // with SameFile.
  const bool known = std::ranges::any_of(
      Files, [&](const Noted& file) { return file.Use == Use && file.Name == Name; });
  if (!known) Files.push_back({Name, Use});
}

std::optional<std::string> NotedFile(const std::string& Name, FileUse Use) {
  for (const Noted& file : Files)
    if (file.Use == Use && SameFile(file.Name, Name)) return file.Name;
  if (Use == FileUse::Written) return StreamInto(Name);
  return std::nullopt;
}

}  // namespace korva
