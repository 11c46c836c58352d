// Invented backups that look like a real user's: the bundled sample and the
// large data sets of the benchmarks.
#pragma once

#include <cstdint>

#include "testing/fixtures.h"

namespace fixtures {

// Five accounts in three currencies (US dollars the base), transfers, names,
// marks, notes with line breaks, a few hundred transactions from 1999 to 2003
// and repeating transactions of every kind. The preference picks the tab form.
SecondGenerationBackup SampleBackup();

// The same household in the older application's files.
FirstGenerationBackup SampleFirstGenerationBackup();

// `count` transactions over ordinary name lists, a note on every
// `note_every`-th one; deterministic.
SecondGenerationBackup LargeBackup(int count, int note_every = 10);

}  // namespace fixtures
