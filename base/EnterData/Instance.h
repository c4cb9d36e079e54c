// The record of a loaded keyword file and the line scan. Private to the module.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/GlobalData/ObjectTable.h"
#include "base/ModuleGlobalData.h"

namespace korva::enterdata {

/// Line numbers from 1; for a block, those of its two markers.
struct LineRange {
  int First = NullInteger, Last = NullInteger;
};

struct EnterDataInstance {
  int InstanceID = 0;
  LineRange BlockFromBuffer, BlockFromBlock, BlockFromBlockFromBlock;
  /// Left-adjusted, tabs replaced, without trailing blanks.
  std::vector<std::string> Buffer;
  /// Holds a number while the blocks are locked.
  std::optional<int> BlockClientID;
  std::string FileName;

  int BufferLines() const { return static_cast<int>(Buffer.size()); }
  /// Stops the run for a number outside the file.
  const std::string& FullLine(int LineNumber) const;
  /// Nothing for an unknown search type.
  std::optional<LineRange> SearchRange(int SearchType) const;
};

inline ObjectTable<EnterDataInstance> Files{EnterDataModule,
                                            "ModuleEnterData - LocateObjEnterData - ERR01"};

/// A line taken apart at its delimiter.
struct BufferLine {
  std::string_view Key, Value;
  bool DelimiterFound;
};

BufferLine ScanLine(std::string_view FullLine);

/// The value text of the first line of the search range that has this keyword.
std::optional<std::string_view> LookForLineInBlock(const EnterDataInstance& File,
                                                   std::string_view Keyword, int SearchType,
                                                   bool CaseSensitive);

}  // namespace korva::enterdata
