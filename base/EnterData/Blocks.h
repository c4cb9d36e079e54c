// Blocks of a keyword file: the lines from a begin marker to its end marker, nested three deep.
//
// Each search finds the next block of its level and makes it the current one, in which lookups of
// type `FromBlock` (outer level) and `FromBlockInBlock` (second level) then search. After the last
// block a search finds none, and the one after that starts over. A walk belongs to one caller,
// identified by a client number.
#pragma once

#include <optional>
#include <string_view>

#include "base/ModuleGlobalData.h"

namespace korva {

/// The optional results of a block search. When no block is found, a line that was not found is
/// that of the level's previous block, or `NullInteger`.
struct BlockResults {
  int* FirstLine = nullptr;  ///< Line of the begin marker.
  int* LastLine = nullptr;   ///< Line of the end marker.
  int* STAT = nullptr;
};

/// Finds the next outer block. Free blocks are locked first, and `ClientNumber` receives the number
/// that every later call must present; another number gives `StatusBlockLocked`. A begin marker
/// without its end gives `StatusBlockEndMissing`.
void ExtractBlockFromBuffer(int EnterDataID, int& ClientNumber, std::string_view BlockBegin,
                            std::string_view BlockEnd, bool& BlockFound,
                            const BlockResults& Results = {});

/// Find the next block inside the current outer, or second-level, block. Without the lock they give
/// `StatusUnknown`. A begin marker without its end is no block, but still `StatusOk`.
void ExtractBlockFromBlock(int EnterDataID, int ClientNumber, std::string_view BlockBegin,
                           std::string_view BlockEnd, bool& BlockFound,
                           const BlockResults& Results = {});
void ExtractBlockFromBlockFromBlock(int EnterDataID, int ClientNumber, std::string_view BlockBegin,
                                    std::string_view BlockEnd, bool& BlockFound,
                                    const BlockResults& Results = {});

/// Releases the lock: `StatusNotLocked` when there is none. Another client's number stops the run.
void Block_Unlock(int EnterDataID, int ClientNumber, int* STAT = nullptr);

/// The lines that a lookup of this search type covers. Needs the lock like `Block_Unlock`; an
/// unknown search type gives `StatusUnknown`.
void GetBlockSize(int EnterDataID, int ClientNumber, int& StartLine, int& EndLine,
                  int SearchType = FromBlock, int* STAT = nullptr);

/// Forgets the current blocks of all levels. The file must be idle.
void RewindBuffer(int EnterDataID, int* STAT = nullptr);

/// Forgets the current blocks of the two inner levels. With `ClientNumber` the caller must hold the
/// lock (else `StatusNotLocked` or `StatusClientMismatch`); without it the file must be idle.
void RewindBlock(int EnterDataID, std::optional<int> ClientNumber = {}, int* STAT = nullptr);

}  // namespace korva
