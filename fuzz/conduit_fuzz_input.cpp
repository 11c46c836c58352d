/*
 * Makes the file set for a fuzz input by laying the input's chunks over a small valid backup, and
 * writes single chunks in the same form. The result of FilesOf only borrows its bytes, so both the
 * input and the base files must outlive it.
 */
#include "fuzz/conduit_fuzz_input.h"

#include <algorithm>

#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"

namespace conduit_fuzz {

std::vector<Bytes> BaseFiles() {
  fixtures::SecondGenerationBackup b;
  b.accounts = {{1, "Checking", 1}, {2, "Euro", 2}};
  b.currencies = {{1, "USD", 1, true}, {2, "EUR", 0.9}};
  b.categories = {{1, "Food"}};
  b.trips = {{1, "Paris"}};
  b.projects = {{1, "Home"}};
  b.transactions = {{.account = 1, .transfer = 2, .date = 100, .amount = -5, .rate = 0.9, .currency = 1,
                     .category = 1, .trip = 1, .project = 1, .marks = 7, .description = "Who", .note = "Note"},
                    {.account = 2, .date = 65535, .amount = 1, .currency = 2, .attributes = 0x80}};
  // The order must be that of kFiles, because a file's position here is its chunk number.
  const pdb::PdbDatabase dbs[] = {b.TransactionDatabase(),
                                  b.AccountDatabase(),
                                  b.CurrencyDatabase(),
                                  b.CategoryDatabase(),
                                  b.TripDatabase(),
                                  b.ProjectDatabase(),
                                  fixtures::SavedPreferences(fixtures::ConduitPreference(1))};
  std::vector<Bytes> files;
  for (const auto& db : dbs) files.push_back(pdb::WritePdb(db));
  return files;
}

FileBytes FilesOf(std::span<const std::uint8_t> input, const std::vector<Bytes>& base) {
  FileBytes files;
  for (std::size_t i = 0; i < kFileCount; ++i) files[i] = base.at(i);
  // Each pass consumes at least the three header bytes, so even empty chunks end the loop; one or
  // two bytes left over are ignored. A later chunk for the same file replaces an earlier one.
  while (input.size() >= 3) {
    // The remainder lets any byte name a file: 9 % 7 gives 2, the currencies.
    const std::size_t file = input[0] % kFileCount;
    // A length beyond the input is cut to what is left: 01 00 asks for 256 bytes, but gets 10 if
    // only 10 follow.
    const std::size_t length = std::min<std::size_t>((std::size_t{input[1]} << 8) | input[2], input.size() - 3);
    files[file] = input.subspan(3, length);
    input = input.subspan(3 + length);
  }
  return files;
}

Bytes Chunk(std::size_t file, const Bytes& bytes) {
  // The header has 16 bits for the length, so a longer file is cut to 65535 bytes to keep header
  // and contents in step.
  const std::size_t length = std::min<std::size_t>(bytes.size(), 0xFFFF);
  Bytes out = {static_cast<std::uint8_t>(file), static_cast<std::uint8_t>(length >> 8),
               static_cast<std::uint8_t>(length)};
  out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  return out;
}

}  // namespace conduit_fuzz
