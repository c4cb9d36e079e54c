#include "base/EnterData/Blocks.h"

#include <algorithm>

#include "base/EnterData/Instance.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {

using namespace enterdata;

namespace {

enum class Outcome { Found, EndMissing, NoBlock };

struct Markers {
  std::string_view Begin, End;
};

/// Searches `lines` for the next block, which is recorded in `block` as far as it is found.
Outcome FindBlock(const EnterDataInstance& file, LineRange lines, Markers markers,
                  LineRange& block) {
  bool begun = false;
  for (int number = lines.First; number <= lines.Last; ++number) {
    const std::string_view key = Trim(ScanLine(file.FullLine(number)).Key);
    if (key == Trim(markers.Begin)) {
      if (begun) break;
      begun = true;
      block.First = number;
    } else if (begun && key == Trim(markers.End)) {
      block.Last = number;
      return Outcome::Found;
    }
  }
  return begun ? Outcome::EndMissing : Outcome::NoBlock;
}

Outcome NextBlock(const EnterDataInstance& file, LineRange lines, Markers markers, LineRange& block,
                  bool& found, const BlockResults& results) {
  const Outcome outcome = FindBlock(file, lines, markers, block);
  found = outcome == Outcome::Found;
  SetIfGiven(results.FirstLine, block.First);
  SetIfGiven(results.LastLine, block.Last);
  if (outcome == Outcome::NoBlock) block = {};
  return outcome;
}

using Level = LineRange EnterDataInstance::*;

void NextInnerBlock(int id, int client, Level parentLevel, Level level, Markers markers,
                    bool& found, const BlockResults& results) {
  EnterDataInstance* file = Files.ForReading(id, results.STAT);
  if (!file) return;
  if (file->BlockClientID != client) return SetIfGiven(results.STAT, StatusUnknown);
  const LineRange parent = file->*parentLevel;
  LineRange& block = file->*level;
  NextBlock(*file, {std::max(block.Last, parent.First) + 1, parent.Last - 1}, markers, block, found,
            results);
}

int ExtractBlockFromBuffer1(EnterDataInstance& file, Markers markers, bool& found,
                            const BlockResults& results) {
  LineRange& block = file.BlockFromBuffer;
  const LineRange lines{std::max(block.Last, 1), file.BufferLines()};
  const Outcome outcome = NextBlock(file, lines, markers, block, found, results);
  return outcome == Outcome::EndMissing ? StatusBlockEndMissing : StatusOk;
}

int Block_Lock(EnterDataInstance& file) {
  if (file.BlockClientID) Stop("Subroutine Block_Lock; module ModuleEnterData. ERR01.");
  return file.BlockClientID.emplace(static_cast<int>(NextRandom() * 100000.0f));
}

/// The file, if its blocks are locked; under another client's number the run stops.
EnterDataInstance* LockedBy(int id, int client, int* STAT, std::string_view stopText) {
  EnterDataInstance* file = Files.ForReading(id, STAT);
  if (!file) return nullptr;
  if (!file->BlockClientID) {
    SetIfGiven(STAT, StatusNotLocked);
    return nullptr;
  }
  if (file->BlockClientID != client) {
    Print();
    Print("Client ID mismatch.");
    Stop(stopText);
  }
  return file;
}

}  // namespace

void ExtractBlockFromBuffer(int EnterDataID, int& ClientNumber, std::string_view BlockBegin,
                            std::string_view BlockEnd, bool& BlockFound,
                            const BlockResults& Results) {
  EnterDataInstance* file = Files.ForReading(EnterDataID, Results.STAT);
  if (!file) return;
  if (!file->BlockClientID) ClientNumber = Block_Lock(*file);
  if (file->BlockClientID != ClientNumber) return SetIfGiven(Results.STAT, StatusBlockLocked);
  const int status = ExtractBlockFromBuffer1(*file, {BlockBegin, BlockEnd}, BlockFound, Results);
  SetIfGiven(Results.STAT, status);
}

void ExtractBlockFromBlock(int EnterDataID, int ClientNumber, std::string_view BlockBegin,
                           std::string_view BlockEnd, bool& BlockFound,
                           const BlockResults& Results) {
  NextInnerBlock(EnterDataID, ClientNumber, &EnterDataInstance::BlockFromBuffer,
                 &EnterDataInstance::BlockFromBlock, {BlockBegin, BlockEnd}, BlockFound, Results);
}

void ExtractBlockFromBlockFromBlock(int EnterDataID, int ClientNumber, std::string_view BlockBegin,
                                    std::string_view BlockEnd, bool& BlockFound,
                                    const BlockResults& Results) {
  NextInnerBlock(EnterDataID, ClientNumber, &EnterDataInstance::BlockFromBlock,
                 &EnterDataInstance::BlockFromBlockFromBlock, {BlockBegin, BlockEnd}, BlockFound,
                 Results);
}

void Block_Unlock(int EnterDataID, int ClientNumber, int* STAT) {
  if (auto* file = LockedBy(EnterDataID, ClientNumber, STAT,
                            "Subroutine Block_Unlock; module ModuleEnterData. ERR01."))
    file->BlockClientID.reset();
}

void GetBlockSize(int EnterDataID, int ClientNumber, int& StartLine, int& EndLine, int SearchType,
                  int* STAT) {
  const auto* file = LockedBy(EnterDataID, ClientNumber, STAT,
                              "Subroutine GetBlockSize; module ModuleEnterData. ERR01.");
  if (!file) return;
  const std::optional<LineRange> range = file->SearchRange(SearchType);
  if (!range) return SetIfGiven(STAT, StatusUnknown);
  StartLine = range->First;
  EndLine = range->Last;
}

void RewindBuffer(int EnterDataID, int* STAT) {
  if (auto* file = Files.IfIdle(EnterDataID, STAT))
    file->BlockFromBuffer = file->BlockFromBlock = file->BlockFromBlockFromBlock = {};
}

void RewindBlock(int EnterDataID, std::optional<int> ClientNumber, int* STAT) {
  auto* file = ClientNumber ? Files.ForReading(EnterDataID, STAT) : Files.IfIdle(EnterDataID, STAT);
  if (!file) return;
  if (ClientNumber && file->BlockClientID != ClientNumber)
    return SetIfGiven(STAT, file->BlockClientID ? StatusClientMismatch : StatusNotLocked);
  file->BlockFromBlock = file->BlockFromBlockFromBlock = {};
}

}  // namespace korva
