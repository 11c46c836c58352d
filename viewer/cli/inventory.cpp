/*
 * Builds the whole listing as one string, from the loaded data and the account names worked out
 * beforehand. Inventory writes a count line, then one section per list through the Section
 * template, then the base currency. Section prints the ID and name of an entry and calls back for
 * what else belongs on that line, so the callbacks append to the same string and must not end the
 * line.
 */
#include "viewer/cli/inventory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace viewer_cli {
namespace {

// Right-aligned to 6 places, so 42 gets four spaces before it; longer IDs widen the line. The
// longest, with sign and two spaces, takes 13 characters and fits.
void Id(std::string& out, std::int32_t id) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%6d  ", id);
  out.append(text, text + n);
}

void Rate(std::string& out, double rate) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, rate);
  out.append(text, result.ptr);
}

// `more`: the lines the caller adds after the list's.
template <typename Entry, typename Extra>
void Section(std::string& out, const char* title, const Array<Entry>& list, viewer_view::TextEncoding encoding,
             Extra extra, std::size_t more = 0) {
  out.append(title);
  out.append(list.count() == 0 && more == 0 ? ": none\n" : ":\n");
  for (const Entry& e : list) {
    Id(out, e.id);
    viewer_view::AppendHandheldText(out, e.name, encoding);
    extra(e);
    out.push_back('\n');
  }
}

}  // namespace

std::string Inventory(const MoneyData& data, viewer_view::TextEncoding encoding,
                      const viewer_export::AccountNames& names) {
  std::string out;
  std::int32_t repeating = 0;
  // Adds 1 per repeating record; 10 records with 3 repeating print as 7 and 3.
  for (const MV_RECORD& r : data.records) repeating += r.repeating != 0;
  char counts[96];
  const int n = std::snprintf(counts, sizeof counts, "Transactions: %d, repeating: %d\n",
                              data.records.count() - repeating, repeating);
  out.append(counts, counts + n);
  std::vector<std::int32_t> shared;
  for (const viewer_export::SharedName& name : names.shared()) shared.insert(shared.end(), name.ids.begin(), name.ids.end());
  // The count of missing accounts is passed along so that the heading does not say "none" when
  // only those follow.
  Section(out, "Accounts", data.accounts, encoding, [&](const MV_ACC& a) {
    // One " #ID" per name it shared, as the exports write it.
    for (const std::int32_t id : shared) {
      if (id == a.id) out.append(" #" + std::to_string(a.id));
    }
    out.append(" (");
    viewer_view::AppendHandheldText(out, data.CurrencyName(a.currency), encoding);
    out.push_back(')');
  }, names.missing().size());
  // Must come straight after the accounts section, whose heading covers these lines too.
  for (const std::int32_t id : names.missing()) {
    Id(out, id);
    out.append(names[id]);
    out.append(" (no account record)\n");
  }
  Section(out, "Currencies", data.currencies, encoding, [&](const MV_CURR& c) {
    out.append(", rate ");
    Rate(out, c.rate);
  });
  const auto nothing = [](const MV_CAT&) {};
  Section(out, "Categories", data.categories, encoding, nothing);
  Section(out, "Trips", data.trips, encoding, nothing);
  Section(out, "Projects", data.projects, encoding, nothing);
  out.append("Base currency: ");
  // ID 0 means that no base currency is set, so there is no name to look up.
  if (data.base_currency == 0) {
    out.append("none");
  } else {
    viewer_view::AppendHandheldText(out, data.CurrencyName(data.base_currency), encoding);
  }
  out.push_back('\n');
  return out;
}

}  // namespace viewer_cli
