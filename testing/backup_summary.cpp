// backup-summary FOLDER [1|2]: loads a backup folder and prints what it holds.
#include <cstdio>
#include <string>

#include "viewer/data/MoneyData.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: backup-summary FOLDER [GENERATION]\n");
    return 2;
  }
  MoneyData data;
  std::string message;
  // argv[2] exists only when argc is 3; without it the folder is loaded as generation 2.
  const int generation = argc == 3 ? std::stoi(argv[2]) : 2;
  const int result = data.Load(argv[1], generation, message);
  // Only kLoadFailed ends the run, with the loader's message and exit status 1; any other result
  // goes on to the listing.
  if (result == kLoadFailed) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  int repeating = 0;
  // The records list holds both kinds, so the repeating ones are counted here and subtracted from
  // the total below: 10 records of which 3 repeat print as 7 and 3.
  for (const MV_RECORD& r : data.records) repeating += r.repeating;
  std::printf("%d transactions, %d repeating\n", data.records.count() - repeating, repeating);
  std::printf("Accounts:\n");
  for (const MV_ACC& a : data.accounts) std::printf("  %3d %-24s %s\n", a.id, a.name, data.CurrencyName(a.currency));
  std::printf("Currencies:\n");
  for (const MV_CURR& c : data.currencies) std::printf("  %3d %-24s %g\n", c.id, c.name, c.rate);
  std::printf("Categories %d, trips %d, projects %d\n", data.categories.count(), data.trips.count(),
              data.projects.count());
  std::printf("Base currency: %s\n", data.CurrencyName(data.base_currency));
  return 0;
}
