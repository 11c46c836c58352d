// Writes the seeds of fuzz_conduit_dump into the folder given: the valid
// backup as it is, and each of its files in turn from the bundled sample.
#include <cstdio>
#include <filesystem>

#include "fuzz/conduit_fuzz_input.h"
#include "handheld/pdb.h"
#include "testing/fixtures.h"
#include "testing/sample_backup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-conduit-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const fixtures::SecondGenerationBackup sample = fixtures::SampleBackup();
  const handheld::PdbDatabase dbs[] = {sample.TransactionDatabase(), sample.AccountDatabase(),
                                       sample.CurrencyDatabase(),    sample.CategoryDatabase(),
                                       sample.TripDatabase(),        sample.ProjectDatabase(),
                                       fixtures::SavedPreferences(fixtures::ConduitPreference(0))};
  conduit_fuzz::Bytes everything;
  fixtures::WriteBytes(folder / "base", {});
  for (std::size_t i = 0; i < conduit_fuzz::kFileCount; ++i) {
    const conduit_fuzz::Bytes chunk = conduit_fuzz::Chunk(i, handheld::WritePdb(dbs[i]));
    fixtures::WriteBytes(folder / ("sample-" + std::to_string(i)), chunk);
    if (i > 0) everything.insert(everything.end(), chunk.begin(), chunk.end());
  }
  fixtures::WriteBytes(folder / "sample-names", everything);
  return 0;
}
