// The handheld's databases and its application preference written out by
// hand, byte by byte from the record layouts, then dumped: every field the
// conduit decodes shows in its line, so a field read from a wrong offset
// fails here even where the fixture builders would agree with the decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "conduit/transaction_dump.h"
#include "formats/pdb/database_files.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_manager.h"
#include "testing/fixtures.h"
#include "testing/golden_records.h"
#include "testing/hand_written_pdb.h"

namespace conduit {
namespace {

using namespace hand_written;

void WriteHandheld(const std::filesystem::path& folder, std::uint8_t form) {
  // Marks: cleared and the conduit's receipt; byte 25 holds the billable bit.
  const Bytes desk_lamp = DeskLamp(0x05, {0x02, kUnread, kUnread, kUnread, kUnread}, "two lines");
  Write(folder / "RUV_W_DB.pdb", Database("RUV_W_DB", {{0, 0x101, desk_lamp}}));
  WriteDeskLampNames(folder);
  // The application preference, creator "RUV2", ID 0: byte 54 picks the
  // form; its neighbours hold a value that picks none.
  Bytes preference(64, 0);
  preference[53] = 0x02;
  preference[54] = form;
  preference[55] = 0x02;
  Write(folder / "Saved_Preferences.prc", ResourceDatabase("Saved Preferences", "RUV2", 0, preference));
}

std::string Dump(const std::filesystem::path& handheld, const std::filesystem::path& user) {
  cdk::ClearLog();
  cdk::ConnectHandheld(handheld);
  ConduitHandle conduit = 0;
  EXPECT_EQ(SyncRegisterConduit(&conduit), 0);
  SyncProperties properties;
  properties.sync_type = sync_type::kHandheldOverwritesDesktop;
  std::strncpy(properties.local_path, user.string().c_str(), sizeof properties.local_path - 1);
  EXPECT_EQ(DumpTransactions(properties), 0);
  SyncUnRegisterConduit(conduit);
  cdk::DisconnectHandheld();
  for (const cdk::LogEntry& e : cdk::LogEntries()) ADD_FAILURE() << e.text;
  std::string text;
  for (const char* name : {"Transactions.tsv", "Transactions.csv"}) {
    if (const auto bytes = pdb::ReadWholeFile(user / name)) {
      text.append(name).append(": ").append(bytes->begin(), bytes->end());
    }
  }
  return text;
}

TEST(GoldenLayout, EveryDecodedFieldShowsInTheDump) {
  fixtures::TempFolder handheld, tab_user, comma_user;
  // The rate shows where the account's currency differs from the
  // transaction's: in the mirrored line of the dollar account.
  WriteHandheld(handheld.path(), 0);
  EXPECT_EQ(Dump(handheld.path(), tab_user.path()),
            "Transactions.tsv: Date\tAccount\tCurrency\tAmount\tRate\tWho\tCategory\tTrip\tProject\tTransfer\t"
            "Cleared\tReceipt\tBillable\tNote\r\n"
            "01/01/00\tChecking\tEUR\t    -1234.50\t    1.0000\tDesk lamp\tOffice\tBerlin\tGarden\tSavings\t"
            "X\tX\t \ttwo lines\r\n"
            "01/01/00\tSavings\tEUR\t     1234.50\t    0.7500\tDesk lamp\tOffice\tBerlin\tGarden\tChecking\t"
            "X\tX\t \ttwo lines\r\n");
  WriteHandheld(handheld.path(), 1);
  EXPECT_EQ(Dump(handheld.path(), comma_user.path()),
            "Transactions.csv: Date,Account,Currency,Amount,Rate,Who,Category,Trip,Project,Transfer,"
            "Cleared,Billable,Receipt,Note\r\n"
            "01/01/00,Checking,EUR,    -1234.50,    1.0000,Desk lamp,Office,Berlin,Garden,Savings,X, ,X,two lines\r\n"
            "01/01/00,Savings,EUR,     1234.50,    0.7500,Desk lamp,Office,Berlin,Garden,Checking,X, ,X,two lines\r\n");
}

}  // namespace
}  // namespace conduit
