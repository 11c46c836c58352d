// make-load-seeds DIR: writes small valid folders of both generations as
// starting inputs for fuzz_load, and the same folders with each damage the
// readers' tests build: a header cut short, a count past the file, offsets
// past the end, descending or inside the list, records shorter than their
// layout, texts without a terminator, a unique ID of 0.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "fuzz/load_input.h"
#include "testing/fixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Files = std::vector<Bytes>;

// The files must come in the order of fuzz_load::FileNames(2): main looks up the name of a damaged
// file by the same index, and Join gets the files without names.
Files CurrentFiles() {
  fixtures::SecondGenerationBackup b;
  b.currencies = {{1, "USD", 1.0, true}, {2, "EUR", 0.9}};
  b.accounts = {{1, "Checking", 1}, {2, "Euro", 2}};
  b.categories = {{1, "Food"}};
  b.trips = {{1, "Paris"}};
  b.projects = {{1, "House"}};
  // The first transaction sets nine fields and the second four, the rest staying at their
  // defaults, so the seed has a full and a sparse record. The marks 0x0B set bits 0, 1 and 3.
  b.transactions = {{.account = 1, .transfer = 2, .date = 35000, .amount = -5, .currency = 1,
                     .category = 1, .marks = 0x0B, .description = "Bread", .note = "a\nb"},
                    {.account = 2, .amount = 7, .currency = 2, .description = "Wine"}};
  b.repeating = {{.account = 1, .date = 36000, .amount = -700, .repeat_kind = 3, .repeat_every = 1,
                  .description = "Rent"}};
  return {pdb::WritePdb(b.TransactionDatabase()), pdb::WritePdb(b.RepeatingDatabase()),
          pdb::WritePdb(b.AccountDatabase()),     pdb::WritePdb(b.CurrencyDatabase()),
          pdb::WritePdb(b.CategoryDatabase()),    pdb::WritePdb(b.TripDatabase()),
          pdb::WritePdb(b.ProjectDatabase())};
}

// Unlike CurrentFiles, goes through the disk: the backup writes its own files, which are then read
// back in the order of FileNames(1), so index and name agree here by construction.
Files FirstFiles() {
  fixtures::FirstGenerationBackup o;
  o.currencies = {{1, "USD", 1.0}, {2, "DEM", 0.5}};
  o.accounts = {{1, "Checking", 1}, {2, "Savings", 1}};
  o.categories = {{1, "Food"}};
  o.trips = {{1, "Berlin"}};
  o.transactions = {{.account = 1, .currency = 1, .category = 1, .amount = -1.5,
                     .packed_date = fixtures::PackDate(1999, 2, 26), .note = "n", .description = "Lunch"},
                    {.account = 2, .description = "Two"}};
  // Has to outlive the loop below, which reads the files from it.
  fixtures::TempFolder folder;
  o.Write(folder.path());
  Files files;
  // The result is dereferenced without a test, so each name listed for generation 1 must be a file
  // that Write makes.
  for (const auto& name : fuzz_load::FileNames(1)) files.push_back(*pdb::ReadWholeFile(folder / name));
  return files;
}

std::size_t EntryAt(std::size_t i) { return pdb::kPdbHeaderSize + i * pdb::kPdbRecordEntrySize; }

// The damages, each to the bytes of one file.
const std::vector<std::pair<std::string, std::function<void(Bytes&)>>>& Damages() {
  // Built at the first call and shared by all later ones. The damages rely on the entry layout:
  // four bytes of offset, one byte, then the unique ID in bytes 5 to 7. They index without a
  // check, so the caller must first see to it that the file reaches EntryAt(2). The value
  // 0xFFFFFFF0 is 16 below the 32-bit limit, so adding a small length to it in 32 bits wraps
  // round.
  static const std::vector<std::pair<std::string, std::function<void(Bytes&)>>> damages = {
      {"header-cut", [](Bytes& f) { f.resize(40); }},
      {"count-beyond", [](Bytes& f) { pdb::WriteBE32(&f[pdb::kPdbCountOffset], 70000); }},
      {"count-huge", [](Bytes& f) { pdb::WriteBE32(&f[pdb::kPdbCountOffset], 0x08000000); }},
      {"offsets-descend", [](Bytes& f) { pdb::WriteBE32(&f[EntryAt(1)], EntryAt(2)); }},
      {"offset-past-end", [](Bytes& f) { pdb::WriteBE32(&f[EntryAt(1)], 0xFFFFFFF0); }},
      {"offset-into-header", [](Bytes& f) { pdb::WriteBE32(&f[EntryAt(0)], 0); }},
      {"offset-into-list", [](Bytes& f) { pdb::WriteBE32(&f[EntryAt(0)], EntryAt(1)); }},
      {"last-record-cut", [](Bytes& f) { f.resize(f.size() - 6); }},
      {"no-terminator", [](Bytes& f) { f.pop_back(); }},
      {"unique-id-zero", [](Bytes& f) { f[EntryAt(0) + 5] = f[EntryAt(0) + 6] = f[EntryAt(0) + 7] = 0; }},
  };
  return damages;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-load-seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const int generation : {2, 1}) {
    const Files files = generation == 2 ? CurrentFiles() : FirstFiles();
    const std::string base = generation == 2 ? "current" : "first";
    fixtures::WriteBytes(dir / base, fuzz_load::Join(generation, files));
    for (std::size_t i = 0; i < files.size(); ++i) {
      for (const auto& [name, damage] : Damages()) {
        // The whole set is copied afresh for each damage, so a seed differs from the valid folder
        // in one file and by one damage.
        Files damaged = files;
        // Measured in bytes: with EntryAt(2) bytes present, writes to entries 0 and 1 stay inside
        // the buffer.
        if (damaged[i].size() < EntryAt(2)) continue;  // too few records for this damage
        damage(damaged[i]);
        // Generation, file and damage together keep the names apart, as in "current-", the file's
        // name, then "-header-cut".
        fixtures::WriteBytes(dir / (base + "-" + fuzz_load::FileNames(generation)[i] + "-" + name),
                             fuzz_load::Join(generation, damaged));
      }
    }
  }
  return 0;
}
