// What the view computes from besides the data set: the account, the kind of
// transactions and the filter that select the rows, the balance currency,
// and the program-wide settings for amounts, notes and dates. The main
// window owns one of these; ruvexport builds one from its options.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QLocale>

#include "viewer/view/text_encoding.h"

namespace viewer_view {

// -1 in a field imposes no condition; 0 in the three name fields means
// "without one".
struct FilterSettings {
  std::int32_t FilterCategory = -1;
  std::int32_t FilterProject = -1;
  std::int32_t FilterTrip = -1;
  std::int32_t FilterCleared = -1;
  std::int32_t FilterBillable = -1;
  std::int32_t FilterReceipt = -1;
  std::int32_t FilterDateState = 0;  // bit 0 the start bound applies, bit 1 the end bound
  std::int32_t FilterDateStart = 0;  // desktop days (0 = 30 December 1899), inclusive
  std::int32_t FilterDateEnd = 0;    // inclusive; 0 = no end bound

  friend bool operator==(const FilterSettings&, const FilterSettings&) = default;
};

// Bit values of FilterDateState.
inline constexpr std::int32_t kDateStartBit = 1;
inline constexpr std::int32_t kDateEndBit = 2;

// The form of the short dates the list and the export write: the locale's,
// or yyyy-MM-dd, which spreadsheets and ledgers read without guessing the
// century of a two-digit year.
enum class DateForm { kLocale, kIso };

struct ViewState {
  std::int32_t AccountId = -1;  // -1 = all accounts
  bool RepeatMode = false;      // the repeating transactions instead of the ordinary ones
  bool FilterActive = true;
  FilterSettings filter;
  // Part of the filter when set: only these records (by index) pass it, as
  // ruvexport --since exports only what was added since.
  std::shared_ptr<const std::vector<bool>> only_records;
  std::int32_t BalanceCurrencyId = -1;  // -1 = the total stays unconverted
  std::int32_t Precision = 1;           // decimals of every amount and rate
  std::int32_t ExportDelimiter = '|';   // replaces each line feed of a note in the full form; 0 = none
  QLocale locale;                       // date formats and decimal separator
  DateForm dates = DateForm::kLocale;   // short dates
  TextEncoding encoding = TextEncoding::Handheld;
};

}  // namespace viewer_view
