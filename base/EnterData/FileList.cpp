#include "base/EnterData/FileList.h"

#include <algorithm>
#include <cmath>

#include "base/EnterData/KeywordFile.h"
#include "base/EnterData/Readers.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

std::string ReadRoot(int list) {
  for (const char* keyword : {"ROOT", "RAIZ"}) {
    std::string root;
    int found = 0;
    GetData(root, list, found, {.Text = "Root path not found in nomfich.", .Keyword = keyword});
    if (found) return root;
  }
  Print();
  Print("Keyword ROOT not found in nomfich.dat");
  Stop("SUBROUTINE ReadFileName; Module ModuleEnterData. ERR01");
}

}  // namespace

void ReadFileName(std::string_view Keyword, std::string& FileName, const FileNameOptions& Options) {
  int list = 0, found = 0, status = StatusUnknown;
  ConstructEnterData(list, FileListName);
  GetData(FileName, list, found,
          {.Text = Options.Message, .Keyword = Keyword, .Length = Options.Length});
  const bool build = !found && Options.EndTime && Options.Extension;
  if (build)
    CreateName(FileName, ReadRoot(list), *Options.Extension, *Options.EndTime, Options.Length);

  KillEnterData(list, &status);
  if (status != StatusOk) Stop("ReadFileName - ModuleEnterData - ERR02");
  SetIfGiven(Options.STAT, found || build ? StatusOk : StatusNotFound);
}

void CreateName(std::string& FileName, std::string_view Root, std::string_view Extension,
                const TimeInstant& EndTime, int Length) {
  const float year = EndTime.Year > 100 ? std::fmod(EndTime.Year, 100.0f) : EndTime.Year;
  std::string digits;
  for (const float number : {year, EndTime.Month, EndTime.Day, EndTime.Hour})
    digits += TruncatedField(number, 2);
  std::ranges::replace(digits, ' ', '0');

  FileName = Join(TrimRight(Root), digits, ".", TrimRight(Extension));
  if (std::ssize(FileName) > Length) {
    Print();
    Print("Root too long. ");
    Stop("SUBROUTINE CreateName; Module ModuleEnterData. ERR01.");
  }
}

}  // namespace korva
