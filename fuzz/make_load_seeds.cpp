// make-load-seeds DIR: writes small valid folders of both generations as
// starting inputs for fuzz_load.
#include <cstdio>
#include <filesystem>

#include "fuzz/load_input.h"
#include "handheld/pdb.h"
#include "testing/fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-load-seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);

  fixtures::SecondGenerationBackup b;
  b.currencies = {{1, "USD", 1.0, true}, {2, "EUR", 0.9}};
  b.accounts = {{1, "Checking", 1}, {2, "Euro", 2}};
  b.categories = {{1, "Food"}};
  b.trips = {{1, "Paris"}};
  b.projects = {{1, "House"}};
  b.transactions = {{.account = 1, .transfer = 2, .date = 35000, .amount = -5, .currency = 1,
                     .category = 1, .marks = 0x0B, .description = "Bread", .note = "a\nb"},
                    {.account = 2, .amount = 7, .currency = 2, .description = "Wine"}};
  b.repeating = {{.account = 1, .date = 36000, .amount = -700, .repeat_kind = 3, .repeat_every = 1,
                  .description = "Rent"}};
  fixtures::WriteBytes(dir / "current", fuzz_load::Join(2, {
      handheld::WritePdb(b.TransactionDatabase()), handheld::WritePdb(b.RepeatingDatabase()),
      handheld::WritePdb(b.AccountDatabase()), handheld::WritePdb(b.CurrencyDatabase()),
      handheld::WritePdb(b.CategoryDatabase()), handheld::WritePdb(b.TripDatabase()),
      handheld::WritePdb(b.ProjectDatabase())}));

  fixtures::FirstGenerationBackup o;
  o.currencies = {{1, "USD", 1.0}};
  o.accounts = {{1, "Checking", 1}};
  o.categories = {{1, "Food"}};
  o.transactions = {{.account = 1, .currency = 1, .category = 1, .amount = -1.5,
                     .packed_date = fixtures::PackDate(1999, 2, 26), .note = "n", .description = "Lunch"}};
  fixtures::TempFolder folder;
  o.Write(folder.path());
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& name : fuzz_load::FileNames(1)) {
    std::FILE* f = std::fopen((folder / name).string().c_str(), "rb");
    std::vector<std::uint8_t> bytes;
    for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    if (f != nullptr) std::fclose(f);
    files.push_back(std::move(bytes));
  }
  fixtures::WriteBytes(dir / "first", fuzz_load::Join(1, files));
  return 0;
}
