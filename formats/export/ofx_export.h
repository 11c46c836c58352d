// The OFX export: version 2.2 (XML, UTF-8), one bank statement (STMTTRNRS)
// for each selected account with rows, in data-set order.
//   CURDEF        the account's currency when its name is a three-letter
//                 code (three capitals), else the default currency, the
//                 name then kept in each transaction's memo
//   BANKACCTFROM  BANKID "RUV", ACCTID the account's ID and name
//   BANKTRANLIST  DTSTART and DTEND the lowest and highest row dates, then
//                 one STMTTRN per row of the account's list: TRNTYPE XFER
//                 for a transfer, else DEBIT or CREDIT by the amount's sign;
//                 DTPOSTED; TRNAMT the list's "Total amount"; FITID the
//                 record's account and its reading position, the same in
//                 every export of one backup; NAME the description cut to
//                 32 characters; MEMO the description when cut, the note,
//                 the category, transfer, project and trip names and the
//                 receipt and billable marks
//   LEDGERBAL     the list's balance, as of the highest row date.
// DTSERVER is the highest row date of the file, so that one backup always
// gives the same bytes. No rows, no statements: the sign-on alone.
#pragma once

#include <filesystem>
#include <string>

#include "formats/export/export_file.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

inline constexpr char kOfxDefaultCurrency[] = "USD";

// Whether `name` is written as a currency code: three capital letters A to Z.
bool IsCurrencyCode(std::string_view name);

// The rows `state` selects (its account or all of them, its filter, its
// precision and delimiter; the kind is always the ordinary transactions).
// `default_currency` stands for a currency without a code. False when the
// sink stopped it.
bool WriteOfx(const MoneyData& data, const ViewState& state, std::string_view default_currency,
              const ExportSink& sink);

// Writes the OFX to `path` as ExportToFile does.
WriteResult ExportOfx(const std::filesystem::path& path, const MoneyData& data, const ViewState& state,
                      std::string_view default_currency);

}  // namespace viewer_view
