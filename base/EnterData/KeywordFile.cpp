#include "base/EnterData/KeywordFile.h"

#include <algorithm>

#include "base/EnterData/Instance.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace korva {

using namespace enterdata;

namespace {

/// Of a longer line no more is read, and it is too long whatever follows.
constexpr std::size_t ReadLength = 10000;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
/// Enough to tell a line that is too long, also behind a byte order mark, which does not count.
constexpr std::size_t ReadCap = ByteOrderMark.size() + ReadLength + 1;

void LoadLines(EnterDataInstance& file, int unit, std::string_view name) {
  for (std::string line; ReadLine(unit, line, ReadCap);) {
    if (file.Buffer.empty() && line.starts_with(ByteOrderMark)) line.erase(0, ByteOrderMark.size());
    if (line.size() > ReadLength || TrimRight(line).size() > MaxLineLength) {
      Print("Maximum of ", MaxLineLength, " characters is supported.");
      Print("String: ", TrimRight(line));
      Print("File  : ", name);
      Print("Line  : ", file.BufferLines() + 1);
      Stop("ModuleEnterData - ConstructEnterData - ERR05");
    }
    line.erase(0, line.find_first_not_of(' '));
    std::ranges::replace(line, '\t', ' ');
    file.Buffer.emplace_back(TrimRight(line));
  }
}

}  // namespace

void ConstructEnterData(int& EnterDataID, std::string_view FileName, int Form, int* STAT) {
  if (!ModuleIsRegistered(EnterDataModule)) RegisterModule(EnterDataModule);
  if (Files.Ready(EnterDataID) != StatusOff) Stop("ModuleEnterData - ConstructEnterData - ERR99");

  const std::string name(Trim(FileName));
  if (!FileExists(name)) Print("Data File does not exists : ", name);
  EnterDataInstance& file = Files.AllocateInstance();
  file.FileName = TrimRight(FileName.substr(0, FileNameLength));

  int unit = NullInteger, status = StatusUnknown;
  UnitsManager(unit, OpenFile, &status);
  if (status != StatusOk) Stop("ConstructEnterData - ModuleEnterData - ERR01");
  if (Form != Formatted && Form != Unformatted)
    Stop("ModuleEnterData - ConstructEnterData - ERR06");
  if (!OpenForReading(unit, name))
    Stop(Form == Formatted ? "ModuleEnterData - ConstructEnterData - ERR02"
                           : "ModuleEnterData - ConstructEnterData - ERR03");
  LoadLines(file, unit, name);
  UnitsManager(unit, CloseFile, &status);
  if (status != StatusOk) Stop("ModuleEnterData - ConstructEnterData - ERR06");

  EnterDataID = file.InstanceID;
  SetIfGiven(STAT, StatusOk);
}

void KillEnterData(int& EnterDataID, int* STAT) { Files.Kill(EnterDataID, STAT); }

void GetFileName(int EnterDataID, std::string& FileName, int* STAT) {
  if (const auto* file = Files.ForReading(EnterDataID, STAT)) FileName = file->FileName;
}

void GetBufferSize(int EnterDataID, int& BufferSize, int* STAT) {
  if (const auto* file = Files.ForReading(EnterDataID, STAT)) BufferSize = file->BufferLines();
}

void GetFullBufferLine(int EnterDataID, int LineNumber, std::string& FullBufferLine, int* STAT) {
  if (const auto* file = Files.ForReading(EnterDataID, STAT))
    FullBufferLine = file->FullLine(LineNumber);
}

void GetExtractType(int* File, int* Block, int* BlockInBlock) {
  SetIfGiven(File, FromFile);
  SetIfGiven(Block, FromBlock);
  SetIfGiven(BlockInBlock, FromBlockInBlock);
}

}  // namespace korva
