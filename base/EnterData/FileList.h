// The file-name list, nomfich.dat, from which a program learns the names of its files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/ModuleTime.h"

namespace korva {

struct FileNameOptions {
  /// Goes into the message log when the entry is missing.
  std::optional<std::string_view> Message{};
  /// With both of these, a missing entry is built by `CreateName` from the entry ROOT, or else
  /// RAIZ. The run stops when the list has neither.
  std::optional<TimeInstant> EndTime{};
  std::optional<std::string_view> Extension{};
  /// A longer name stops the run.
  int Length = FileNameLength;
  int* STAT = nullptr;
};

/// The name that the list holds for `Keyword`; else `NullText` and `StatusNotFound`. The list is
/// read anew at every call, and the run stops when there is none.
void ReadFileName(std::string_view Keyword, std::string& FileName,
                  const FileNameOptions& Options = {});

/// `Root`, the date and hour as YYMMDDHH, "." and `Extension`. A name longer than `Length` stops
/// the run.
void CreateName(std::string& FileName, std::string_view Root, std::string_view Extension,
                const TimeInstant& EndTime, int Length = FileNameLength);

}  // namespace korva
