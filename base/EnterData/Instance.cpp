#include "base/EnterData/Instance.h"

#include <algorithm>

#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva::enterdata {
namespace {

bool KeywordsEqual(std::string_view first, std::string_view second, bool caseSensitive) {
  const auto fold = [=](char c) {
    return !caseSensitive && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  };
  return std::ranges::equal(TrimRight(first), TrimRight(second), {}, fold, fold);
}

}  // namespace

const std::string& EnterDataInstance::FullLine(int LineNumber) const {
  if (LineNumber < 1 || LineNumber > BufferLines()) {
    Print("File ", FileName, " has no line number ", LineNumber);
    Stop("FullLine - ModuleEnterData - ERR01");
  }
  return Buffer[LineNumber - 1];
}

std::optional<LineRange> EnterDataInstance::SearchRange(int SearchType) const {
  if (SearchType == FromFile) return LineRange{1, BufferLines()};
  if (SearchType == FromBlock) return BlockFromBuffer;
  if (SearchType == FromBlockInBlock) return BlockFromBlock;
  return std::nullopt;
}

BufferLine ScanLine(std::string_view FullLine) {
  std::size_t delimiter = FullLine.find(':');
  const bool found = delimiter != std::string_view::npos;
  if (found && delimiter + 1 == FullLine.size()) {
    Print();
    Print("Found : at the end of line.");
    Print("Line: ", FullLine);
    Stop("Subroutine ScanLine; Module ModuleEnterData. ERR01.");
  }
  if (!found || FullLine[delimiter + 1] == '/' || FullLine[delimiter + 1] == '\\')
    delimiter = FullLine.find(' ');
  if (delimiter == std::string_view::npos) return {FullLine, {}, found};
  return {FullLine.substr(0, delimiter), TrimLeft(FullLine.substr(delimiter + 1)), found};
}

std::optional<std::string_view> LookForLineInBlock(const EnterDataInstance& File,
                                                   std::string_view Keyword, int SearchType,
                                                   bool CaseSensitive) {
  const std::optional<LineRange> range = File.SearchRange(SearchType);
  if (!range) {
    Print();
    Print("Error SearchType_ = 0. ");
    Stop("Subroutine LookForLineInBlock; Module ModuleEnterData. ERR01.");
  }
  // Without a current block the range is empty.
  for (int number = std::max(range->First, 1); number <= range->Last; ++number) {
    const BufferLine line = ScanLine(File.FullLine(number));
    if (!KeywordsEqual(line.Key, Keyword, CaseSensitive)) continue;
    if (line.DelimiterFound) return line.Value;
    Print("Invalid delimiter between keyword and value.");
    Print("Line         = ", File.FullLine(number));
    Print("Line Number  = ", number);
    Print("File         = ", File.FileName);
    Stop("Subroutine LookForLineInBlock; Module ModuleEnterData. ERR02.");
  }
  return std::nullopt;
}

}  // namespace korva::enterdata
