// The names QIF and OFX give accounts, so that an importer keeps apart the
// accounts the handheld keeps apart: each account's name on one line
// (one_line.h); " #ID" after every name that several accounts share,
// ignoring case, as an importer would merge them; and "Missing account #ID"
// for an account that transactions are booked on but that has no account
// record, so that they are not lost with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/data/MoneyData.h"
#include "viewer/view/cell_text.h"

namespace viewer_export {

// "Missing account #99".
std::string MissingAccountName(std::int32_t id);

struct SharedName {
  std::string name;                   // the first account's, on one line
  std::vector<std::int32_t> ids;      // of the accounts that share it, in data-set order
  std::vector<std::string> written;   // their names as exports write them
};

class AccountNames {
 public:
  // Line breaks and control characters in names become `joint`.
  AccountNames(const MoneyData& data, std::string_view joint);
  AccountNames(const AccountNames&) = delete;
  AccountNames& operator=(const AccountNames&) = delete;

  // The name of account `id`: an account's or a missing one's; "None" for
  // any other ID.
  std::string_view operator[](std::int32_t id) const { return names_[id]; }
  // Whether an account record has the ID.
  bool HasRecord(std::int32_t id) const { return has_record_[id]; }
  // Accounts without a record that hold transactions of their own: the
  // account of an ordinary transaction that is no transfer to an account
  // with a record (such a transfer is written in that account). In the
  // order of their first transaction.
  const std::vector<std::int32_t>& missing() const { return missing_; }
  const std::vector<SharedName>& shared() const { return shared_; }

 private:
  struct Lists {
    std::vector<std::int32_t> recorded, missing, ids;
    std::vector<std::string> names;
    std::vector<SharedName> shared;
  };
  static Lists Make(const MoneyData& data, std::string_view joint);
  explicit AccountNames(Lists lists);

  std::vector<std::int32_t> missing_;
  std::vector<SharedName> shared_;
  viewer_view::ById<bool> has_record_;
  viewer_view::NameTable names_;
};

}  // namespace viewer_export
