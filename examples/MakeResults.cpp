// Writes Results.hdf5, the input of the example request, into the working directory.

#include "base/ModuleGlobalData.h"
#include "examples/SampleResults.h"

int main() {
  korva::StartupKorva("MakeResults");
  korva::WriteSampleResults("Results.hdf5",
                            {.CellsI = 40, .CellsJ = 30, .Layers = 8, .Instants = 49}, true);
}
