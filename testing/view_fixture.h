// Small data sets built in memory, and a view state with a fixed locale, for
// the view tests.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/data/MoneyData.h"
#include "viewer/view/columns.h"
#include "viewer/view/view_state.h"

namespace view_testing {

// Currencies USD (1, base, rate 1), EUR (2, rate 1.25), GBP (3, rate 2);
// accounts Checking (10, USD), Savings (11, USD), Euro (12, EUR);
// categories Food (1), Rent (2); trip Paris (1); project Garden (5).
inline constexpr std::int32_t kUsd = 1, kEur = 2, kGbp = 3;
inline constexpr std::int32_t kChecking = 10, kSavings = 11, kEuroAccount = 12;
void Household(MoneyData& data);

void AddCurrency(MoneyData& data, std::int32_t id, const char* name, double rate);
void AddAccount(MoneyData& data, std::int32_t id, const char* name, std::int32_t currency);
void AddName(Array<MV_CAT>& list, std::int32_t id, const char* name);
// Appends `r` with the next serial, a copy of `note` and `origin`; returns
// its index. An origin without a unique ID takes the record's serial, as
// the handheld gives every record one.
std::int32_t AddRecord(MoneyData& data, MV_RECORD r, const char* note = nullptr, RecordOrigin origin = {});

// An ordinary transaction of `amount` USD on Checking, dated 1 March 1999.
MV_RECORD Payment(double amount, const char* description = "Payment");
// A payment of -1 described "x" on each of `days`, in that order.
void AddPaymentsOn(MoneyData& data, std::initializer_list<std::int32_t> days);

// The bytes `write` hands its sink, in order; a write that stops fails the test.
using Sink = std::function<bool(std::string_view bytes)>;
std::string Written(const std::function<bool(const Sink&)>& write);
// The text of each element `tag` in markup such as OFX, in order.
std::vector<std::string> ElementTexts(const std::string& markup, const std::string& tag);

// Household, plus the category "Cafés" (3, in Windows-1252) and four records:
// a cleared payment with a two-line note, a transfer from Checking to Euro
// in euros, a euro payment whose description holds a quote, "&" and "<",
// and a payment with a description of more than 32 characters, a project
// and a note broken by CR LF. Savings has no rows.
void Books(MoneyData& data);

// en_US, precision 2, all accounts, filter active with nothing set.
viewer_view::ViewState UsState();

void SetColumns(viewer_view::ColumnList& list, std::initializer_list<std::int32_t> ids);

std::int32_t Day(int year, int month, int day);

}  // namespace view_testing
