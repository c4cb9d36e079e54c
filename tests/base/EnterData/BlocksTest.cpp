/*
 * Checks how nested blocks of a loaded keyword file are searched at three levels. An outer search
 * takes the lock and sets the block in which the second level looks, and that one sets the range
 * of the third, so the order of calls decides each result. The searches share the file `id` and
 * the client number, and each goes on behind the block it found last.
 */
#include "tests/support/KeywordFile.h"

namespace korva::test {
namespace {

class Blocks : public WithKeywordFile {
 protected:
  /// Whether a block was found, its two lines, and the status.
  using Result = std::tuple<bool, int, int, int>;

  template <class Search>
  Result Next(Search search, const char* begin, const char* end) {
    // Both lines start at 0, so 0 in a result shows that a refused search left them alone, while
    // `NullInteger` shows that it wrote them.
    bool blockFound = false;
    int first = 0, last = 0;
    search(id, client, begin, end, blockFound, BlockResults{&first, &last, &status});
    return {blockFound, first, last, status};
  }
  Result Outer() { return Next(ExtractBlockFromBuffer, " <a> ", "</a>"); }
  Result Second() { return Next(ExtractBlockFromBlock, "<b>", "</b>"); }
  Result Third() { return Next(ExtractBlockFromBlockFromBlock, "<c>", "</c>"); }

  int Value(int searchType) {
    int value = 0;
    GetData(value, id, found, {.SearchType = searchType, .Keyword = "K"});
    return value;
  }

  int client = -1;
};

TEST_F(Blocks, AreWalkedThreeDeepAndConfineLookups) {
  Load(
      "K : 1\n</a>\n"
      "<a> first\nK : 2\n<b>\nK : 3\n<c>\n</c>\n</b>\n<b>\n</b>\n</a>\n"
      "<a>x\n<A>\n\t<a>\n"
      "  <a> : second\n</a>\nK : 4\n");
  EXPECT_EQ(Outer(), Result(true, 3, 12, StatusOk));
  EXPECT_EQ(Second(), Result(true, 5, 9, StatusOk));
  EXPECT_EQ(Third(), Result(true, 7, 8, StatusOk));
  EXPECT_EQ(std::tuple(Value(FromFile), Value(FromBlock), Value(FromBlockInBlock)),
            std::tuple(1, 2, 3));

  EXPECT_EQ(Second(), Result(true, 10, 11, StatusOk));
  EXPECT_EQ(Value(FromBlockInBlock), NullInteger);
  // A search that runs out of blocks still reports the lines found last, here 7 and 8 from the
  // former block. The one after it starts afresh and gives no lines.
  EXPECT_EQ(Third(), Result(false, 7, 8, StatusOk));
  EXPECT_EQ(Third(), Result(false, NullInteger, NullInteger, StatusOk));
  int first = 0, last = 0;
  GetBlockSize(id, client, first, last, FromBlockInBlock);
  EXPECT_EQ(std::pair(first, last), std::pair(10, 11));
  RewindBlock(id, client);
  EXPECT_EQ(Second(), Result(true, 5, 9, StatusOk));

  EXPECT_EQ(Outer(), Result(true, 16, 17, StatusOk));
  EXPECT_EQ(Value(FromBlock), NullInteger);
  EXPECT_EQ(Second(), Result(false, 5, 9, StatusOk));
  EXPECT_EQ(Outer(), Result(false, 16, 17, StatusOk));
  EXPECT_EQ(Outer(), Result(true, 3, 12, StatusOk));
  RewindBuffer(id);
  EXPECT_EQ(Outer(), Result(true, 3, 12, StatusOk));
}

TEST_F(Blocks, OnlyTheOuterLevelReportsAMissingEnd) {
  Load("<a>\n<b>\n</a>\n</b>\n<a>\n<a>\n</a>\n");
  Outer();
  EXPECT_EQ(Second(), Result(false, 2, NullInteger, StatusOk));
  EXPECT_EQ(Outer(), Result(false, 5, 3, StatusBlockEndMissing));
  EXPECT_EQ(Outer(), Result(false, 5, 3, StatusBlockEndMissing));
}

TEST_F(Blocks, BelongToOneClientUntilItUnlocksThem) {
  Load("");
  int first = 0, last = 0;
  EXPECT_EQ(Second(), Result(false, 0, 0, StatusUnknown));
  Block_Unlock(id, client, &status);
  EXPECT_EQ(status, StatusNotLocked);

  Outer();
  // The search found nothing in the empty file but took the lock all the same. Adding one makes
  // `client` a stranger, while `holder` keeps the number that can unlock.
  const int holder = client++;
  EXPECT_TRUE(holder >= 0 && holder <= 99999);
  EXPECT_EQ(Outer(), Result(false, 0, 0, StatusBlockLocked));
  EXPECT_EQ(Third(), Result(false, 0, 0, StatusUnknown));
  RewindBlock(id, client, &status);
  EXPECT_EQ(status, StatusClientMismatch);
  EXPECT_STOP(Block_Unlock(id, client), "Subroutine Block_Unlock; module ModuleEnterData. ERR01.",
              " \n Client ID mismatch.\n");
  EXPECT_STOP(GetBlockSize(id, client, first, last),
              "Subroutine GetBlockSize; module ModuleEnterData. ERR01.");

  Block_Unlock(id, holder);
  EXPECT_EQ(Outer(), Result(false, NullInteger, NullInteger, StatusOk));
  EXPECT_NE(client, holder);
}

}  // namespace
}  // namespace korva::test
