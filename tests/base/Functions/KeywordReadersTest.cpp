/*
 * Feeds short keyword texts to the readers of a run's time window and of a property, and checks
 * what they hand back and where they stop. ReadRun loads a text, cuts out its block and lets
 * ReadTimeKeyWords fill the fixture's fields, which the tests then compare. A read from a block
 * finds its keywords after that block has been extracted, not before.
 */
#include "base/ModuleFunctions.h"
#include "tests/support/KeywordFile.h"

namespace korva::test {
namespace {

class KeywordReaders : public WithKeywordFile {
 protected:
  /// Reads a run of one hour from a block, unless `lines` say otherwise.
  void ReadRun(const std::string& lines) {
    // The START and DT ahead of the block are decoys that must not be picked up. The case's lines
    // precede the default START and END, so that its own START or END is met first.
    Load("START : 1999 1 1 0 0 0\nDT : 1\n<run>\n" + lines +
         "\nSTART : 2004 1 1 0 0 0\nEND : 2004 1 1 1 0 0\n</run>");
    int client = 0;
    bool blockFound = false;
    ExtractBlockFromBuffer(id, client, "<run>", "</run>", blockFound);
    ReadTimeKeyWords(id, FromBlock, begin, end, step, variable, "Flow", &maxStep, &zone);
  }

  TimeInstant begin, end;
  float step = 0, maxStep = -1, zone = -1;
  bool variable = true;
};

TEST_F(KeywordReaders, AConsistentRunWindowIsHandedBack) {
  ReadRun("DT : 900\nMAXDT : 5");
  EXPECT_EQ(begin, (TimeInstant{2004, 1, 1, 0, 0, 0}));
  EXPECT_EQ(end, (TimeInstant{2004, 1, 1, 1, 0, 0}));
  // With a fixed step the MAXDT of 5 is passed over and maxStep keeps its -1, while zone becomes 0
  // without a GMTREFERENCE.
  EXPECT_EQ(std::tuple(step, variable, maxStep, zone), std::tuple(900, false, -1, 0));

  ReadRun("DT : 700\nVARIABLEDT : 1\nMAXDT : 800\nGMTREFERENCE : -12");
  EXPECT_EQ(std::tuple(step, variable, maxStep, zone), std::tuple(700, true, 800, -12));
}

TEST_F(KeywordReaders, AnInconsistentRunWindowStopsTheRun) {
  // The default run lasts 3600 s. A DT of 3601 overshoots it; 700 fits five times and leaves 100
  // s, so the run must lose 100 s or gain 600 s.
  const std::string cases[][3] = {
      {"START : 2004 1 1", "ERR01", ""},
      {"END : soon", "ERR02", ""},
      {"", "ERR03", ""},
      {"DT : 0", "ERR04", " Time Interval can not be zero\n Module :Flow\n"},
      {"DT : 60\nVARIABLEDT : yes", "ERR05", ""},
      {"DT : 60\nVARIABLEDT : 1", "ERR03a", ""},
      {"DT : 60\nVARIABLEDT : 1\nMAXDT : 0", "ERR04a", "can not be zero"},
      {"DT : 60\nGMTREFERENCE : east", "ERR22", ""},
      {"DT : 60\nGMTREFERENCE : 12.5", "ERR22a", "cannot exceed 12"},
      {"DT : 60\nEND : 2004 1 1 0 0 0", "ERR06", "BEFORE model Start Time\n"},
      {"DT : 3601", "ERR07", "Start Time + DT\n"},
      {"DT : 700", "ERR08",
       "  Shorten the run time by    100.000000000000     \n"
       "  or increase the run time by    600.000000000000     \n"},
  };
  for (const auto& c : cases)
    EXPECT_STOP(ReadRun(c[0]), "ReadTimeKeyWords - ModuleFunctions - " + c[1], c[2]);
}

TEST_F(KeywordReaders, APropertyIsIdentifiedByAKnownName) {
  PropertyID property;
  Load("NAME : Oxygen\n<p>\nNAME : oxygen\nUNITS : mg/l\n</p>");
  EXPECT_STOP(ConstructPropertyID(property, id, FromFile),
              "ConstructPropertyID - ModuleFunctions - ERR03",
              " The property isnt recognized by the model :Oxygen\n");
  // No block has been extracted yet, so the NAME between the tags is not found.
  EXPECT_STOP(ConstructPropertyID(property, id, FromBlock),
              "ConstructPropertyID - ModuleFunctions - ERR02", " Property without name\n");

  int client = 0;
  bool blockFound = false;
  ExtractBlockFromBuffer(id, client, "<p>", "</p>", blockFound);
  ConstructPropertyID(property, id, FromBlock);
  EXPECT_EQ(std::tuple(property.Name, property.IDNumber, property.Units, property.Description),
            std::tuple("oxygen", 25, "mg/l", NullText));
}

}  // namespace
}  // namespace korva::test
