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

/// Stops the run at a line that cannot be loaded, once the reason is on the screen; `shown` is as
/// much of the line as shows what is wrong.
[[noreturn]] void Refuse(const EnterDataInstance& file, std::string_view name,
                         std::string_view shown, std::string_view stopText) {
  Print("String: ", shown);
  Print("File  : ", name);
  Print("Line  : ", file.BufferLines() + 1);
  Stop(stopText);
}

void LoadLines(EnterDataInstance& file, int unit, std::string_view name) {
  std::string line;
  for (bool ended = false; ReadLine(unit, line, ReadCap, &ended);) {
    if (file.Buffer.empty() && line.starts_with(ByteOrderMark)) {
      line.erase(0, ByteOrderMark.size());
      if (line.empty() && !ended) break;  // The mark alone, which leaves an empty file.
    }
    // Tabs count as blanks, trailing ones too.
    const std::string_view counted =
        std::string_view(line).substr(0, line.find_last_not_of(" \t") + 1);
    if (line.size() > ReadLength || counted.size() > MaxLineLength) {
      Print("Maximum of ", MaxLineLength, " characters is supported.");
      Refuse(file, name, counted, "ModuleEnterData - ConstructEnterData - ERR05");
    }
    // A text file never holds one, and a name read up to it would be another name.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
      Print("The file is damaged: a NUL byte follows the string.");
      Refuse(file, name, std::string_view(line).substr(0, nul),
             "ModuleEnterData - ConstructEnterData - ERR07");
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
