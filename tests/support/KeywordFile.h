#pragma once

#include "base/ModuleEnterData.h"
#include "tests/support/Fixtures.h"

namespace korva::test {

/// A run with one keyword file, loaded as `id`.
class WithKeywordFile : public InRun {
 protected:
  ~WithKeywordFile() override { KillEnterData(id); }

  void Load(std::string_view content) {
    KillEnterData(id);
    WriteFile("keywords.dat", content);
    ConstructEnterData(id, "keywords.dat");
  }

  int id = 0, found = -1, status = -1;
};

}  // namespace korva::test
