/*
 * Translates between the names and numbers of the model's properties and tells which of them count
 * as particulate. The Properties table is the source: PropList copies it into two maps, one for
 * each direction of lookup, and stops the run if a name or number occurs twice. Table builds these
 * maps once, at the first lookup or through ConstructPropList, and they do not change afterwards.
 * Particulate numbers are kept apart as ranges that need no maps, and TranslateTypeZUV stands
 * alone, turning a letter into a code from 1 to 3.
 */
#include "base/GlobalData/Properties.h"

#include <algorithm>
#include <map>

#include "base/GlobalData/Types.h"
#include "platform/Screen.h"
#include "platform/Stop.h"
#include "platform/Text.h"

namespace korva {
namespace {

// One row of the table below. The order of rows carries no meaning, since lookups go through
// sorted maps, but both fields have to be unique across the table.
struct Property {
  // Numbers need not be consecutive, and 0 is a real one, density, so it cannot stand for no
  // property.
  int Number;
  // Views a string literal, which lives as long as the program; the maps and GetPropertyName rely
  // on that when they pass the view on.
  std::string_view Name;
};

// Stored files carry these names, so their spelling cannot change.
constexpr Property Properties[] = {
    {1, "temperature"},
    {2, "salinity"},
    {0, "density"},
    {3, "phytoplankton"},
    {4, "zooplankton"},
    {6, "dissolved refractory organic phosphorus"},
    {7, "dissolved non-refractory organic phosphorus"},
    {8, "dissolved refractory organic nitrogen"},
    {9, "dissolved non-refractory organic nitrogen"},
    {10, "inorganic phosphorus"},
    {11, "particulate organic carbon"},
    {12, "particulate organic phosphorus"},
    {13, "particulate organic nitrogen"},
    {14, "labile dissolved organic carbon"},
    {15, "labile dissolved organic phosphorus"},
    {16, "labile dissolved organic nitrogen"},
    {5030, "semi-labile dissolved organic carbon"},
    {5031, "semi-labile dissolved organic phosphorus"},
    {5032, "semi-labile dissolved organic nitrogen"},
    {20, "ammonia"},
    {21, "nitrate"},
    {22, "silicate acid"},
    {23, "biogenic silica"},
    {24, "carbon dioxide"},
    {25, "oxygen"},
    {26, "dissolved oxygen percent saturation"},
    {5001, "diatoms carbon"},
    {5002, "diatoms nitrogen"},
    {5003, "diatoms phosphorus"},
    {5004, "diatoms silica"},
    {5005, "diatoms chlorophyll"},
    {5006, "autotrophic flagellates carbon"},
    {5007, "autotrophic flagellates nitrogen"},
    {5008, "autotrophic flagellates phosphorus"},
    {5009, "autotrophic flagellates chlorophyll"},
    {5010, "picoalgae carbon"},
    {5011, "picoalgae nitrogen"},
    {5012, "picoalgae phosphorus"},
    {5013, "picoalgae chlorophyll"},
    {5014, "flagellates carbon"},
    {5015, "flagellates nitrogen"},
    {5016, "flagellates phosphorus"},
    {5017, "flagellates chlorophyll"},
    {5018, "microzooplankton carbon"},
    {5019, "microzooplankton nitrogen"},
    {5020, "microzooplankton phosphorus"},
    {5021, "heterotrophic nanoflagellate carbon"},
    {5022, "heterotrophic nanoflagellate nitrogen"},
    {5023, "heterotrophic nanoflagellate phosphorus"},
    {5024, "mesozooplankton carbon"},
    {5025, "mesozooplankton nitrogen"},
    {5026, "mesozooplankton phosphorus"},
    {5027, "heterotrophic bacteria carbon"},
    {5028, "heterotrophic bacteria nitrogen"},
    {5029, "heterotrophic bacteria phosphorus"},
    {51, "nitrite"},
    {52, "biochemical oxygen demand"},
    {53, "cohesive sediment"},
    {61, "fecal coliforms"},
    {78, "T90"},
    {54, "oil"},
    {55, "ciliate"},
    {56, "bacteria"},
    {57, "particulate arsenic"},
    {58, "dissolved arsenic"},
    {59, "larvae"},
    {60, "age"},
    {62, "fish"},
    {63, "fish food"},
    {64, "macroalgae"},
    {850, "drifting macroalgae"},
    {65, "microphytobenthos"},
    {66, "particulated ammonia"},
    {67, "particulated refractory organic nitrogen"},
    {68, "nitrogen gas"},
    {69, "heterotrophic microorganism nitrogen"},
    {70, "anaerobic microorganism nitrogen"},
    {71, "autotrophic microorganism nitrogen"},
    {72, "anaerobic microorganism carbon"},
    {73, "autotrophic microorganism carbon"},
    {74, "heterotrophic microorganism carbon"},
    {75, "particulate labile organic carbon"},
    {76, "particulated refractory organic carbon"},
    {77, "generic property"},
    {80, "grossprod"},
    {85, "netprod"},
    {81, "nutrientlim"},
    {805, "nitrogenlim"},
    {806, "phosphoruslim"},
    {82, "lightlim"},
    {83, "temperaturelim"},
    {84, "salinitylim"},
    {800, "diagrossprod"},
    {801, "dianutrientlim"},
    {807, "dianitrogenlim"},
    {808, "diaphosphoruslim"},
    {809, "diasilicalim"},
    {802, "dialightlim"},
    {803, "diatemperaturelim"},
    {804, "diatoms"},
    {86, "water level"},
    {903, "velocity modulus"},
    {905, "flow modulus"},
    {87, "velocity U"},
    {88, "velocity V"},
    {99, "velocity W"},
    {89, "water flux X"},
    {90, "water flux Y"},
    {91, "coriolis X"},
    {92, "baroclinic force X"},
    {93, "horizontal transport X"},
    {94, "coriolis Y"},
    {95, "baroclinic force Y"},
    {96, "horizontal transport Y"},
    {97, "barotropic velocity U"},
    {98, "barotropic velocity V"},
    {4000, "water level analyzed for altimetry"},
    {4001, "temperature analyzed for altimetry"},
    {4002, "salinity analyzed for altimetry"},
    {4003, "water level for altimetry assimilation"},
    {4004, "variance field for assimilation"},
    {113, "baroclinic velocity U"},
    {114, "baroclinic velocity V"},
    {200, "obstacle drag coefficient"},
    {108, "vorticity"},
    {109, "baroclinic KE"},
    {110, "Perturbation Potential Energy"},
    {111, "Kinetic Energy"},
    {100, "shear velocity"},
    {300, "vertical z"},
    {101, "particulate contaminant"},
    {102, "dissolved contaminant"},
    {103, "sediment"},
    {104, "dissolved sodium"},
    {105, "dissolved calcium"},
    {106, "particulate sodium"},
    {107, "particulate calcium"},
    {500, "latent heat"},
    {501, "sensible heat"},
    {502, "evaporation"},
    {503, "net long wave radiation"},
    {514, "upward long wave radiation"},
    {515, "downward long wave radiation"},
    {516, "short wave solar radiation"},
    {517, "long wave solar radiation"},
    {518, "short wave solar radiation extinction"},
    {519, "long wave solar radiation extinction"},
    {504, "oxygen flux"},
    {505, "wind shear velocity"},
    {506, "surface radiation"},
    {507, "wind stress X"},
    {508, "wind stress Y"},
    {509, "surface water flux"},
    {510, "non solar flux"},
    {511, "turbulent kinetic energy"},
    {512, "carbon dioxide flux"},
    {513, "albedo"},
    {600, "wind velocity X"},
    {601, "wind velocity Y"},
    {602, "solar radiation"},
    {603, "precipitation"},
    {604, "atmospheric pressure"},
    {605, "air temperature"},
    {606, "relative humidity"},
    {607, "wind modulos"},
    {608, "wind angle"},
    {609, "cloud cover"},
    {610, "irrigation"},
    {611, "sunshine hours"},
    {612, "atmospheric transmitivity"},
    {2001, "refractory particulate organic matter"},
    {2002, "labile particulate organic matter"},
    {2003, "labile dissolved organic matter"},
    {2004, "refractory dissolved organic matter"},
    {2005, "particulate silica"},
    {2006, "dissolved silica"},
    {2007, "inorganic carbon"},
    {2008, "pH"},
    {2009, "bicarbonate"},
    {2010, "carbonate"},
    {2011, "algae_1"},
    {2012, "algae_2"},
    {2013, "algae_3"},
    {2014, "algae_4"},
    {2015, "algae_5"},
    {2016, "epiphyton_1"},
    {2017, "epiphyton_2"},
    {2018, "epiphyton_3"},
    {2019, "epiphyton_4"},
    {2020, "epiphyton_5"},
    {2040, "alkalinity"},
    {2041, "detritus"},
    {2101, "ANLIM"},
    {2102, "APLIM"},
    {2103, "ASLIM"},
    {2104, "ALIGHTLIM"},
    {2106, "AOVERALLLIM"},
    {2107, "ENLIM"},
    {2108, "EPLIM"},
    {2109, "ESLIM"},
    {2110, "ELIGHTLIM"},
    {2112, "EOVERALLLIM"},
    {2113, "NH4D"},
    {2114, "NO3D"},
    {2115, "LDOMD"},
    {2116, "RDOMD"},
    {2117, "LPOMD"},
    {2118, "RPOMD"},
    {2119, "LRDOMD"},
    {2120, "LRPOMD"},
    {2121, "CBODD"},
    {2122, "PO4ER"},
    {2123, "PO4EG"},
    {2124, "PO4AR"},
    {2125, "PO4AG"},
    {2126, "PO4OM"},
    {2127, "PO4BOD"},
    {2128, "NH4ER"},
    {2129, "NH4EG"},
    {2130, "NH4AR"},
    {2131, "NH4AG"},
    {2132, "NH4OM"},
    {2133, "NH4BOD"},
    {2134, "NO3AG"},
    {2135, "NO3EG"},
    {2136, "DSIAG"},
    {2137, "DSIEG"},
    {2138, "DSID"},
    {2139, "PSIAM"},
    {2140, "PSID"},
    {2141, "LDOMAP"},
    {2142, "LDOMEP"},
    {2143, "LPOMAP"},
    {2144, "DOAP"},
    {2145, "DOEP"},
    {2146, "DOAR"},
    {2147, "DOER"},
    {2148, "DOOM"},
    {2149, "DONIT"},
    {2150, "ICARBONAP"},
    {2151, "ICARBONEP"},
    {2152, "ICARBONBOD"},
    {3001, "sand diameter"},
    {3002, "sand percentage"},
    {3003, "D35"},
    {3004, "D50"},
    {3005, "D90"},
    {3006, "bed rock"},
    {3007, "sand tau critic"},
    {3008, "sand"},
    {3101, "transport capacity"},
    {3102, "transport capacity X"},
    {3103, "transport capacity Y"},
    {3104, "bottom evolution"},
    {3105, "new bathymetry"},
    {3401, "wave stress X"},
    {3402, "wave stress Y"},
    {3403, "orbital velocity X"},
    {3404, "orbital velocity Y"},
    {3501, "wave amplitude"},
    {3502, "wave period"},
    {3503, "wave direction"},
    {3504, "significant wave height"},
    {3505, "mean wave length"},
    {3506, "mean wave period"},
    {3507, "mean wave direction"},
    {3508, "mean directional spread"},
    {3509, "peak frequency"},
    {3510, "peak direction"},
    {3511, "wind sea peak frequency"},
    {3512, "wind sea peak direction"},
    {9000, "consolidation flux"},
    {9001, "porosity"},
    {906, "shear stress"},
    {708, "reference evapotranspiration"},
    {9101, "TSS"},
    {9102, "cohesive sediment fine"},
    {9103, "cohesive sediment medium"},
    {9104, "cohesive sediment coarse"},
};
// Fails the build when a row is added or lost without this count being changed too. It cannot see
// a row that repeats a name or number; PropList finds that at run time.
static_assert(std::size(Properties) == 279);

// Closed ranges of numbers, with a single number written as equal bounds. A new property counts as
// particulate only when its number is covered here. For example, 5017 is the last of its range, so
// flagellates chlorophyll is particulate and microzooplankton carbon, 5018, is not. The entries
// are in rising order, but the search does not depend on it.
constexpr Bounds ParticulateNumbers[] = {
    {3, 3},       {11, 13},     {23, 23},     {53, 53},     {57, 57},     {59, 59},
    {64, 64},     {66, 67},     {69, 76},     {101, 101},   {106, 107},   {804, 804},
    {2001, 2002}, {2005, 2005}, {2011, 2020}, {2041, 2041}, {5001, 5017}, {9102, 9104},
};

// Holds the same pairs in both maps, so a number found by name leads back to that name.
struct PropList {
  PropList() {
    for (const auto& [number, name] : Properties)
      if (!AddPropList(number, name)) Stop("ConstructPropList - GlobalData, ERR01");
  }

  /// False when the number or the name is in the table already.
  bool AddPropList(int number, std::string_view name) {
    // emplace leaves an existing key alone and reports false. The name goes in first: when it is
    // new but the number is taken, it stays in PropertyNumbers without a partner, so the maps
    // agree only after a true result. The constructor keeps to this by stopping on false.
    return PropertyNumbers.emplace(name, number).second &&
           PropertyNames.emplace(number, name).second;
  }

  // Keys compare character by character, so case counts: pH is found and ph is not.
  std::map<std::string_view, int> PropertyNumbers;
  std::map<int, std::string_view> PropertyNames;
};

/// Built at first use, which may be by a global constant of another file, before `main`.
const PropList& Table() {
  // A local static is built once, even if several threads arrive together. Properties is constexpr
  // and therefore ready before any global constant that is initialised at run time, whatever the
  // order of the files.
  static const PropList table;
  return table;
}

}  // namespace

// Optional, since a lookup by name or number builds the table itself. An early call brings a
// duplicate to light at a known moment; further calls change nothing.
void ConstructPropList() { Table(); }

// An unknown name gives false and leaves PropertyNumber as it was, so a caller must look at the
// result before using the number.
bool CheckPropertyName(std::string_view PropertyName, int* PropertyNumber) {
  const auto& numbers = Table().PropertyNumbers;
  // Trailing blanks are dropped, so a name from a fixed-width field still matches; leading blanks
  // are kept and make the lookup fail.
  const auto found = numbers.find(TrimRight(PropertyName));
  if (found == numbers.end()) return false;
  SetIfGiven(PropertyNumber, found->second);
  return true;
}

// An unknown number gives NullText and does not stop the run, unlike an unknown name in
// GetPropertyIDNumber. The result views the table's own text and stays valid for the whole run.
std::string_view GetPropertyName(int PropertyNumber) {
  const auto& names = Table().PropertyNames;
  const auto found = names.find(PropertyNumber);
  return found == names.end() ? NullText : found->second;
}

// Suits callers that cannot go on without the number; CheckPropertyName, which does the lookup
// here, lets others handle an unknown name themselves.
int GetPropertyIDNumber(std::string_view PropertyName) {
  // This start value never reaches the caller, since the number is set on success and the run
  // stops otherwise.
  int number = NullInteger;
  if (!CheckPropertyName(PropertyName, &number)) {
    Print("Unknown property");
    Stop("GetPropertyIDNumber - ModuleGlobalData - ERR01");
  }
  return number;
}

bool Check_Particulate_Property(int PropertyNumber) {
  // Both ends of a range are included. The number is not looked up in the table, so an unknown one
  // such as 5 gives false without any message.
  return std::ranges::any_of(ParticulateNumbers, [&](Bounds numbers) {
    return numbers.Lower <= PropertyNumber && PropertyNumber <= numbers.Upper;
  });
}

int TranslateTypeZUV(std::string_view TypeZUV) {
  // The whole trimmed text has to be one letter: "U  " gives 2, while " U" and "UV" stop the run.
  const std::string_view letter = TrimRight(TypeZUV);
  if (letter == "Z" || letter == "z") return 1;
  if (letter == "U" || letter == "u") return 2;
  if (letter == "V" || letter == "v") return 3;
  Print("Invalid type ZUV");
  Stop("TranslateTypeZUV - ModuleGlobalData - ERR01");
}

}  // namespace korva
