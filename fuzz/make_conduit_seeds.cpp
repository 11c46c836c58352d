// Writes the seeds of fuzz_conduit_dump into the folder given: the valid
// backup as it is, each of its files in turn from the bundled sample, and
// the damaged files the dump's tests build.
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/pdb.h"
#include "fuzz/conduit_fuzz_input.h"
#include "testing/fixtures.h"
#include "testing/sample_backup.h"

namespace {
// Position of entry i in the record list. The list starts right after the header, so EntryAt(0) is
// the header size and each further entry lies one entry size on.
std::size_t EntryAt(std::size_t i) { return pdb::kPdbHeaderSize + i * pdb::kPdbRecordEntrySize; }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-conduit-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const fixtures::SecondGenerationBackup sample = fixtures::SampleBackup();
  // The position in this list is the file number handed to Chunk, so the order must stay: the
  // damages below count on 0 for transactions, 1 for accounts, 2 for currencies and 6 for the
  // preferences. The loop reads kFileCount elements, so the list needs at least that many.
  const pdb::PdbDatabase dbs[] = {sample.TransactionDatabase(),
                                  sample.AccountDatabase(),
                                  sample.CurrencyDatabase(),
                                  sample.CategoryDatabase(),
                                  sample.TripDatabase(),
                                  sample.ProjectDatabase(),
                                  fixtures::SavedPreferences(fixtures::ConduitPreference(0))};
  conduit_fuzz::Bytes everything;
  fixtures::WriteBytes(folder / "base", {});
  for (std::size_t i = 0; i < conduit_fuzz::kFileCount; ++i) {
    const conduit_fuzz::Bytes chunk = conduit_fuzz::Chunk(i, pdb::WritePdb(dbs[i]));
    fixtures::WriteBytes(folder / ("sample-" + std::to_string(i)), chunk);
    // File 0, the transactions, is left out, so sample-names carries only the files after it, back
    // to back in one input.
    if (i > 0) everything.insert(everything.end(), chunk.begin(), chunk.end());
  }
  fixtures::WriteBytes(folder / "sample-names", everything);

  const std::vector<conduit_fuzz::Bytes> base = conduit_fuzz::BaseFiles();
  struct Damage {
    const char* name;
    std::size_t file;
    void (*change)(conduit_fuzz::Bytes&);
  };
  // The cuts subtract from an unsigned size, so a base file must be longer than its cut. In
  // offsets-descend, entry 1 gets the position of entry 2, which is inside the list itself when
  // there are three entries or more and so lies before the data entry 0 points to.
  const Damage damages[] = {
      {"short-transaction", 0, [](conduit_fuzz::Bytes& f) { f.resize(f.size() - 20); }},
      {"transaction-text-cut", 0, [](conduit_fuzz::Bytes& f) { f.pop_back(); }},
      {"short-account", 1, [](conduit_fuzz::Bytes& f) { f.resize(f.size() - 12); }},
      {"count-beyond", 0, [](conduit_fuzz::Bytes& f) { pdb::WriteBE32(&f[pdb::kPdbCountOffset], 70000); }},
      {"offset-into-header", 2, [](conduit_fuzz::Bytes& f) { pdb::WriteBE32(&f[EntryAt(0)], 0); }},
      {"offsets-descend", 0, [](conduit_fuzz::Bytes& f) { pdb::WriteBE32(&f[EntryAt(1)], EntryAt(2)); }},
      {"preference-short", 6, [](conduit_fuzz::Bytes& f) { f.resize(f.size() - 10); }},
  };
  for (const Damage& d : damages) {
    // A copy, so that each seed carries one damage and the next one starts from the undamaged
    // file.
    conduit_fuzz::Bytes bytes = base[d.file];
    d.change(bytes);
    fixtures::WriteBytes(folder / (std::string("damaged-") + d.name), conduit_fuzz::Chunk(d.file, bytes));
  }
  return 0;
}
