// An OFX export of this program read back (either form of ofx_export.h):
// the time it was made and, for each statement's account, its
// transactions with their FITIDs, which are the handheld's record IDs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QDateTime>

#include "outcome/outcome.h"

namespace viewer_changes {

struct OfxTransaction {
  std::string fitid;
  std::int32_t account_id = 0;  // its statement's ACCTID ("MISSING-ID" read as the ID)
  std::int32_t date = 0;        // handheld day count of DTPOSTED
  std::string amount;           // TRNAMT as written
  std::string name;             // NAME, UTF-8; empty when there is none
  std::string memo;             // MEMO, UTF-8
};

struct OfxStatements {
  QDateTime server_time;                  // DTSERVER, UTC
  std::vector<std::int32_t> account_ids;  // of the statements, in file order
  std::vector<OfxTransaction> transactions;  // in file order; a transfer in both of its accounts
  int decimals = 2;                       // of the amounts, the most any has (2 without any)
};

// Whether `bytes` begins as an OFX file does (either form).
bool LooksLikeOfx(std::span<const std::uint8_t> bytes);

// The statements of an OFX export of this program; fails for a damaged
// file or an OFX file of another program.
outcome::Result<OfxStatements> ReadOfxStatements(std::span<const std::uint8_t> bytes);

}  // namespace viewer_changes
