/*
 * Builds three invented backups in memory for callers to write out or load. The two
 * second-generation ones share the name lists of AddNames, whose IDs the transactions refer to,
 * while the first-generation one carries its own. Varying amounts and texts come from generators
 * with fixed seeds, so repeated runs of one build give the same data. Since each draw advances its
 * generator, adding, removing or moving one changes the random values of the rows built after it.
 */
#include "testing/sample_backup.h"

#include <algorithm>
#include <random>
#include <string>

#include "formats/pdb/day_count.h"
#include "formats/pdb/record_layouts.h"

namespace fixtures {
namespace {

// The IDs start at 1 because 0 in a transaction's field stands for "none". LargeBackup computes
// account IDs as numbers from 1 to 5, so this list must stay gapless and in step with it.
enum AccountId : std::uint8_t { kChecking = 1, kSavings, kCash, kEuro, kVisa };
enum CurrencyId : std::uint8_t { kUsd = 1, kEur, kGbp };
// Ten consecutive values, which LargeBackup reaches with a remainder of 11, the zero being "no
// category".
enum CategoryId : std::uint8_t {
  kGroceries = 1, kRent, kUtilities, kSalary, kDining, kTravel, kFuel, kBooks, kHealth, kGifts
};

// Both receipt bits are set together, so a row built with this constant carries the viewer's mark
// as well as the conduit's.
constexpr std::uint8_t kReceipt = pdb::marks::kViewerReceipt | pdb::marks::kConduitReceipt;

std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
}

// Cents-exact amounts, as a user types them.
double Cents(std::mt19937& rng, int low, int high) {
  // Draws a whole number of cents and divides once: limits of 60 and 140 draw from 6000 to 14000,
  // both ends included, and 6001 becomes 60.01. The result is positive for the limits used here,
  // so callers negate it for spending. The standard fixes the output of mt19937 but not that of
  // the distribution, so another standard library may produce other amounts from the same seed.
  return std::uniform_int_distribution<int>(low * 100, high * 100)(rng) / 100.0;
}

// The list must not be empty, or `size() - 1` would wrap round to a huge index. The result refers
// into `items`, so it is valid only as long as the list is.
template <typename T>
const T& Pick(std::mt19937& rng, const std::vector<T>& items) {
  return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(rng)];
}

void AddNames(SecondGenerationBackup& b) {
  // Each rate is the value of one unit in the base currency: 100 euros count as 89.12 dollars.
  // Only the first entry sets the base flag.
  b.currencies = {{kUsd, "USD", 1.0, true}, {kEur, "EUR", 0.8912}, {kGbp, "GBP", 1.4521}};
  b.accounts = {{kChecking, "Checking", kUsd, 1520.35},
                {kSavings, "Savings", kUsd, 8000.00},
                {kCash, "Cash", kUsd, 60.00},
                {kEuro, "Euro Account", kEur, 950.00},
                {kVisa, "Visa Card", kUsd, 0.00}};
  b.categories = {{kGroceries, "Groceries"}, {kRent, "Rent"},   {kUtilities, "Utilities"},
                  {kSalary, "Salary"},       {kDining, "Dining"}, {kTravel, "Travel"},
                  {kFuel, "Fuel"},           {kBooks, "Books"},   {kHealth, "Health"},
                  {kGifts, "Gifts"}};
  b.trips = {{1, "Paris 2001"}, {2, "Boston conference"}, {3, "Summer cabin"}};
  b.projects = {{1, "Kitchen remodel"}, {2, "Consulting"}, {3, "Garden"}};
}

}  // namespace

SecondGenerationBackup SampleBackup() {
  SecondGenerationBackup b;
  AddNames(b);
  b.preference = ConduitPreference(0);
  // One generator serves the whole function. Members in a braced initializer are evaluated in
  // order, so a row's amount is drawn before its description.
  std::mt19937 rng(20011);

  const std::vector<std::string> shops = {"Safeway", "Whole Foods", "Corner market", "Trader Joe's"};
  const std::vector<std::string> diners = {"Luigi's", "Sushi Bar", "Diner on 5th", "Taco stand"};
  const std::vector<std::string> books = {"Powell's Books", "Amazon", "Used book fair"};
  std::vector<Transaction>& t = b.transactions;

  // Runs from January 1999 to June 2003, 54 months. Ten rows a month, two more in even months and
  // two more in each quarter's first month make 630, and the single rows further down bring the
  // total to 645.
  for (int year = 1999; year <= 2003; ++year) {
    for (int month = 1; month <= 12; ++month) {
      if (year == 2003 && month > 6) break;
      const bool old = year < 2003;
      // Rows that use this value are cleared up to the end of 2002 and open in 2003, so a filter
      // on cleared finds rows on both sides.
      const std::uint8_t cleared = old ? pdb::marks::kCleared : 0;
      t.push_back({.account = kChecking, .date = Day(year, month, 1), .amount = 3250.00,
                   .currency = kUsd, .category = kSalary, .marks = cleared,
                   .description = "Paycheck ACME Corp"});
      // The cast is needed because `|` yields an int, which a braced initializer refuses to narrow
      // to a byte.
      t.push_back({.account = kChecking, .date = Day(year, month, 2), .amount = -1150.00,
                   .currency = kUsd, .category = kRent, .marks = static_cast<std::uint8_t>(cleared | kReceipt),
                   .description = "Rent", .note = "Apartment 4B\nincludes parking"});
      // A transfer is one row that names both accounts. There is no second row for the receiving
      // side, and it has no category.
      t.push_back({.account = kChecking, .transfer = kSavings, .date = Day(year, month, 3),
                   .amount = -400.00, .currency = kUsd, .marks = cleared,
                   .description = "Monthly savings"});
      t.push_back({.account = kChecking, .date = Day(year, month, 12), .amount = -Cents(rng, 60, 140),
                   .currency = kUsd, .category = kUtilities, .marks = cleared,
                   .description = "PG&E electricity"});
      t.push_back({.account = kChecking, .transfer = kCash, .date = Day(year, month, 15),
                   .amount = -200.00, .currency = kUsd, .marks = cleared, .description = "ATM"});
      // The four purchases fall on the 4th, 11th, 18th and 25th. Those on the 11th and 25th go on
      // the card and take the month's cleared mark, while the cash ones stay unmarked in every
      // year.
      for (int week = 0; week < 4; ++week) {
        t.push_back({.account = week % 2 ? kVisa : kCash, .date = Day(year, month, 4 + 7 * week),
                     .amount = -Cents(rng, 18, 95), .currency = kUsd, .category = kGroceries,
                     .marks = static_cast<std::uint8_t>(week % 2 ? cleared : 0),
                     .description = Pick(rng, shops)});
      }
      if (month % 2 == 0) {
        t.push_back({.account = kVisa, .date = Day(year, month, 20), .amount = -Cents(rng, 25, 80),
                     .currency = kUsd, .category = kDining, .marks = cleared,
                     .description = Pick(rng, diners)});
        t.push_back({.account = kCash, .date = Day(year, month, 22), .amount = -Cents(rng, 20, 45),
                     .currency = kUsd, .category = kFuel, .description = "Chevron"});
      }
      // True for January, April, July and October.
      if (month % 3 == 1) {
        t.push_back({.account = kVisa, .date = Day(year, month, 9), .amount = -Cents(rng, 12, 60),
                     .currency = kUsd, .category = kBooks, .marks = kReceipt,
                     .description = Pick(rng, books)});
        // A billable row that brings money in, for the second project. Its texts hold a double
        // quote, an ampersand and a line break, characters that an export has to treat with care.
        t.push_back({.account = kChecking,
                     .date = Day(year, month, 18),
                     .amount = Cents(rng, 400, 1200),
                     .currency = kUsd,
                     .project = 2,
                     .marks = static_cast<std::uint8_t>(cleared | pdb::marks::kBillable),
                     .description = "Invoice 12\" display mount",
                     .note = "Consulting for Baker & Sons\n8 hours at $75"});
      }
      t.push_back({.account = kChecking, .transfer = kVisa, .date = Day(year, month, 25),
                   .amount = -Cents(rng, 150, 400), .currency = kUsd, .marks = cleared,
                   .description = "Visa payment"});
    }
  }

  // The Paris trip: euro spending, some of it paid by the dollar card.
  const std::uint16_t paris = Day(2001, 5, 14);
  t.push_back({.account = kSavings,
               .transfer = kEuro,
               .date = Day(2001, 5, 2),
               .amount = -1000.00,
               .rate = 1.0,
               .currency = kUsd,
               .marks = pdb::marks::kCleared,
               .description = "Euros for Paris"});
  // Eight days, 14 to 21 May. Odd offsets are dining and even ones travel, and offsets 0, 3 and 6
  // carry a receipt, so both categories occur with and without one.
  for (int d = 0; d < 8; ++d) {
    t.push_back({.account = kEuro, .date = static_cast<std::uint16_t>(paris + d),
                 .amount = -Cents(rng, 15, 120), .rate = 1.0, .currency = kEur,
                 .category = d % 2 ? kDining : kTravel, .trip = 1,
                 .marks = static_cast<std::uint8_t>(d % 3 == 0 ? kReceipt : 0),
                 .description = d % 2 ? "Brasserie" : "Metro tickets"});
  }
  // A euro amount on a dollar account, so the row's rate matters: -240 at 0.8912 is -213.89
  // dollars. The note contains an empty line.
  t.push_back({.account = kVisa, .date = static_cast<std::uint16_t>(paris + 3), .amount = -240.00,
               .rate = 0.8912, .currency = kEur, .category = kTravel, .trip = 1,
               .marks = kReceipt, .description = "Hotel du Nord",
               .note = "3 nights\n\nbreakfast included"});
  // The pound is used by this row alone in the sample: -85 at 1.4521 takes 123.43 dollars from the
  // card.
  t.push_back({.account = kVisa, .date = Day(2002, 10, 8), .amount = -85.00, .rate = 1.4521,
               .currency = kGbp, .category = kBooks, .description = "Foyles, London (mail order)"});
  // Carries a trip and a project at once, so it counts in the groups of either kind.
  t.push_back({.account = kVisa,
               .date = Day(2002, 3, 11),
               .amount = -312.40,
               .currency = kUsd,
               .category = kTravel,
               .trip = 2,
               .project = 2,
               .marks = static_cast<std::uint8_t>(pdb::marks::kBillable | kReceipt),
               .description = "Flight to Boston",
               .note = "Reimbursed by client"});
  t.push_back({.account = kCash, .date = Day(2002, 7, 20), .amount = -45.00, .currency = kUsd,
               .category = kGifts, .trip = 3, .description = "Birthday present, Anna"});
  t.push_back({.account = kChecking,
               .date = Day(2000, 4, 3),
               .amount = -2450.00,
               .currency = kUsd,
               .project = 1,
               .marks = static_cast<std::uint8_t>(pdb::marks::kCleared | kReceipt),
               .description = "Cabinets, Home Depot",
               .note = "Order 55-1032\nDelivery in 3 weeks"});
  t.push_back({.account = kCash, .date = Day(2000, 5, 27), .amount = -38.75, .currency = kUsd,
               .category = kHealth, .project = 3, .description = "Seeds and soil"});
  // The rows were appended by theme, with the single ones last, and are brought into date order
  // here. A stable sort keeps rows of one day in the order they were added, such as the groceries
  // and the invoice on the 18th, so the result does not depend on the library's sorting method.
  std::stable_sort(t.begin(), t.end(), [](const Transaction& a, const Transaction& c) { return a.date < c.date; });

  // Each repeat kind from 0 to 4 occurs at least once, and fixtures_test checks for exactly that
  // set. Some entries have an end date and others leave it out. The paused book club has kind 0
  // and an interval of 0.
  b.repeating = {
      {.account = kChecking, .date = Day(1999, 1, 1), .amount = 3250.00, .currency = kUsd,
       .category = kSalary, .repeat_kind = 3, .repeat_every = 1, .description = "Paycheck ACME Corp"},
      {.account = kChecking, .date = Day(1999, 1, 2), .amount = -1150.00, .currency = kUsd,
       .category = kRent, .repeat_kind = 3, .repeat_every = 1, .repeat_end = Day(2004, 12, 2),
       .description = "Rent", .note = "Lease ends December 2004"},
      {.account = kCash, .date = Day(1999, 3, 1), .amount = -20.00, .currency = kUsd,
       .category = kGroceries, .repeat_kind = 2, .repeat_every = 2, .description = "Farmers market"},
      {.account = kCash, .date = Day(2001, 1, 8), .amount = -1.50, .currency = kUsd,
       .category = kDining, .repeat_kind = 1, .repeat_every = 1, .repeat_end = Day(2001, 12, 21),
       .description = "Coffee"},
      {.account = kChecking, .date = Day(1999, 6, 15), .amount = -640.00, .currency = kUsd,
       .category = kHealth, .repeat_kind = 4, .repeat_every = 1, .description = "Insurance premium",
       .note = "Policy 88-1200\nrenews every June"},
      {.account = kChecking, .transfer = kSavings, .date = Day(1999, 1, 3), .amount = -400.00,
       .currency = kUsd, .repeat_kind = 3, .repeat_every = 1, .description = "Monthly savings"},
      {.account = kEuro, .date = Day(2001, 5, 1), .amount = -12.00, .currency = kEur,
       .repeat_kind = 3, .repeat_every = 3, .description = "Account fee"},
      {.account = kVisa, .date = Day(2003, 2, 1), .amount = -99.00, .currency = kUsd,
       .category = kBooks, .repeat_kind = 0, .repeat_every = 0, .description = "Book club (paused)"},
  };
  return b;
}

// Four rows a month, five restaurant rows and one purchase make 54 transactions. They are not
// sorted afterwards: the September restaurant rows follow those of December, and the June purchase
// comes last.
FirstGenerationBackup SampleFirstGenerationBackup() {
  FirstGenerationBackup b;
  b.currencies = {{1, "USD", 1.0}, {2, "DEM", 0.5}};
  b.accounts = {{1, "Checking", 1, 1200.00}, {2, "Savings", 1, 5000.00}, {3, "Mark account", 2, 300.00}};
  b.categories = {{1, "Groceries"}, {2, "Rent"}, {3, "Salary"}, {4, "Dining"}};
  b.trips = {{1, "Berlin 1998"}};
  b.projects = {{1, "Garage"}};
  std::mt19937 rng(1998);
  for (int month = 1; month <= 12; ++month) {
    // Designated initializers must follow the order in which the members are declared, which
    // differs from the newer Transaction: here the amount comes after the marks and the note
    // before the description.
    b.transactions.push_back({.account = 1, .currency = 1, .category = 3, .marks = 0x01,
                              .amount = 2800.00, .packed_date = PackDate(1998, month, 1),
                              .description = "Paycheck"});
    b.transactions.push_back({.account = 1, .currency = 1, .category = 2, .marks = 0x09,
                              .amount = -950.00, .packed_date = PackDate(1998, month, 2),
                              .note = "Apartment\nmonthly", .description = "Rent"});
    b.transactions.push_back({.account = 1, .currency = 1, .transfer = 2, .marks = 0x01,
                              .amount = -300.00, .packed_date = PackDate(1998, month, 5),
                              .description = "Savings"});
    b.transactions.push_back({.account = 1, .currency = 1, .category = 1,
                              .amount = -Cents(rng, 40, 120), .packed_date = PackDate(1998, month, 14),
                              .description = "Supermarket"});
  }
  // 10 to 14 September, on the one account kept in the second currency and all under the only
  // trip.
  for (int d = 0; d < 5; ++d) {
    b.transactions.push_back({.account = 3, .currency = 2, .category = 4, .trip = 1,
                              .amount = -Cents(rng, 10, 60), .packed_date = PackDate(1998, 9, 10 + d),
                              .description = "Restaurant"});
  }
  b.transactions.push_back({.account = 1, .currency = 1, .project = 1, .marks = 0x02,
                            .amount = -410.00, .packed_date = PackDate(1998, 6, 20),
                            .note = "Door opener", .description = "Hardware store"});
  return b;
}

// Most fields follow from the row number through remainders, and only amounts and descriptions are
// drawn. The different divisors mix the fields, so many combinations of account, category and
// marks turn up.
SecondGenerationBackup LargeBackup(int count, int note_every) {
  SecondGenerationBackup b;
  AddNames(b);
  b.preference = ConduitPreference(0);
  std::mt19937 rng(65535);
  const std::vector<std::string> words = {"Groceries at the market", "Fuel", "Lunch with client",
                                          "Hardware store", "Monthly fee", "Books"};
  // `count` must not be negative: the cast would make it a huge size and reserve would throw.
  b.transactions.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Transaction t;
    t.account = static_cast<std::uint8_t>(1 + i % 5);
    // Every 17th row is a transfer to the next account in the cycle, never to its own: row 17 goes
    // from account 3 to 4, and row 34 from account 5 round to 1.
    t.transfer = i % 17 == 0 ? static_cast<std::uint8_t>(1 + (i + 1) % 5) : 0;
    // Eight rows share a day, so the rows are in date order from the start and need no sorting.
    // 65535 of them span 8192 days, into 2017.
    t.date = static_cast<std::uint16_t>(Day(1995, 1, 1) + i / 8);
    t.amount = -Cents(rng, 1, 500);
    t.rate = t.account == kEuro ? 1.0 : 0.9231;
    // The euro account wins over the pound rule: row 23 is on account 4 and stays in euros, while
    // row 46 on account 2 is in pounds.
    t.currency = t.account == kEuro ? kEur : (i % 23 == 0 ? kGbp : kUsd);
    t.category = static_cast<std::uint8_t>(i % 11);
    // Trip and project use the same remainder, so a row has the same number for both, and every
    // fourth row has neither.
    t.trip = static_cast<std::uint8_t>(i % 4);
    t.project = static_cast<std::uint8_t>(i % 4);
    // Runs through all 16 combinations of the four lowest mark bits.
    t.marks = static_cast<std::uint8_t>(i % 16);
    t.description = Pick(rng, words);
    // Zero or a negative `note_every` means no notes, and the check also keeps zero out of the
    // remainder. With 10, rows 0, 10, 20 and so on get one.
    if (note_every > 0 && i % note_every == 0) t.note = "Note line one\nline two of the note";
    b.transactions.push_back(std::move(t));
  }
  return b;
}

}  // namespace fixtures
