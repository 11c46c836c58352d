// The OFX export: a bank statement (STMTTRNRS) for each selected account,
// in data-set order, with or without rows, in one of two forms:
//   OfxForm::kSgml  OFX 1.0.2: the SGML header with ENCODING:UTF-8 and
//                   CHARSET:NONE, every element closed. libofx, ofxparse
//                   and ledger-autosync all read it with its non-ASCII
//                   text intact.
//   OfxForm::kXml   OFX 2.2: XML with its OFX processing instruction.
//                   ofxparse (and so ledger-autosync) cannot read it once
//                   a text is not ASCII.
// The sign-on: DTSERVER the given time (UTC), FI with ORG and FID "RUV".
// In each statement:
//   CURDEF        the code given for the account's currency, else its name
//                 when that is a three-letter code (three capitals), else
//                 the default currency, the name then kept in each
//                 transaction's memo
//   BANKACCTFROM  BANKID "RUV", ACCTID the account's ID, which a rename
//                 keeps ("MISSING-ID" for an account without a record)
//   BANKTRANLIST  DTSTART and DTEND the filter's dates, else the lowest and
//                 highest dates of the account's transactions, else the
//                 day of DTSERVER, DTSTART never after DTEND; one STMTTRN
//                 per row of the account's list: TRNTYPE XFER for a
//                 transfer, else DEBIT or CREDIT by the amount's sign;
//                 DTPOSTED; TRNAMT the amount (account_statement.h); FITID
//                 the record's ID (transaction_id.h), the same in both
//                 statements of a transfer; NAME the description cut to 32
//                 characters; MEMO the category, transfer, project and trip
//                 names, the receipt and billable marks, the currency's
//                 name, the description when cut, then the note: at most
//                 255 characters and 390 bytes (all libofx keeps), cut
//                 between characters
//   LEDGERBAL     as of DTEND, the sum of the amounts, as written, of all
//                 the account's transactions up to then, whatever the
//                 filter chose: with the filter off, the sum of the TRNAMTs.
// A day is written at a time that falls on it both in UTC, where ofxparse
// takes it, and in the given time zone, where libofx shows it (libofx puts
// a day without a time at 10:59 UTC, the day before west of UTC-11).
// Lines end in CR LF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <QDateTime>
#include <QTimeZone>

#include "viewer/export/account_statement.h"
#include "viewer/export/export_file.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/view_state.h"

namespace viewer_export {

inline constexpr char kOfxDefaultCurrency[] = "USD";

// Whether `name` is written as a currency code: three capital letters A to Z.
bool IsCurrencyCode(std::string_view name);

enum class OfxForm { kSgml, kXml };

struct OfxOptions {
  OfxForm form = OfxForm::kSgml;
  std::string default_currency = kOfxDefaultCurrency;  // stands for a currency without a code
  QDateTime server_time;                                // DTSERVER; the current time when not valid
  std::map<std::int32_t, std::string> currency_codes;  // by currency ID, before the names
  QTimeZone time_zone = QTimeZone::systemTimeZone();    // the importer's, as far as it is known
};

// The rows `state` selects (its account or all of them, its filter, its
// precision and delimiter; the kind is always the ordinary transactions).
// False when the sink stopped it. `summary`, when given, receives what was
// written.
bool WriteOfx(const MoneyData& data, const viewer_view::ViewState& state, const ExportSink& sink,
              const OfxOptions& options = {}, ExportSummary* summary = nullptr);

// Writes the OFX to `path` as ExportToFile does.
outcome::Result<> ExportOfx(const std::filesystem::path& path, const MoneyData& data, const viewer_view::ViewState& state,
                      const OfxOptions& options = {});

}  // namespace viewer_export
