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
#include "testing/hand_written_pdb.h"

namespace ruv_conduit {
namespace {

using namespace hand_written;

void WriteHandheld(const std::filesystem::path& folder, std::uint8_t form) {
  const Bytes transfer = Bytes{
      0x03,                                            // 0 account
      0x04,                                            // 1 transfer
      0x88, 0xF8,                                      // 2 date: 1 January 2000
      0xC0, 0x93, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00,  // 4 amount -1234.5
      0x3F, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 12 rate 0.75
      0x05,                                            // 20 currency
      0x06,                                            // 21 category
      0x07,                                            // 22 trip
      0x08,                                            // 23 project
      0x05,                                            // 24 marks: cleared, and the conduit's receipt
      0x02,                                            // 25 not read (the billable bit)
      kUnread, kUnread, kUnread, kUnread,              // 26-29 not read in the regular database
  } + Text("Desk lamp") + Text("two lines");
  Write(folder / "RUV_W_DB.pdb", Database("RUV_W_DB", {{0, 0x101, transfer}}));
  const Bytes checking = Bytes{0x40, 0x59, 0x20, 0, 0, 0, 0, 0, kUnread, kUnread, kUnread, kUnread, kUnread, 0x09,
                               0x05,  // 14 currency
                               0x09, kUnread, kUnread, kUnread, kUnread, kUnread, kUnread, kUnread, kUnread,
                               kUnread, 0x41} +
                         Text("Checking");  // 26 name
  const Bytes savings = Bytes(14, 0) + Bytes{0x09} + Bytes(10, 0) + Bytes{0x42} + Text("Savings");
  Write(folder / "RUV_W_Account.pdb", Database("RUV_W_Account", {{0, 3, checking}, {0, 4, savings}}));
  const Bytes euro = Bytes{0x3F, 0xF4, 0, 0, 0, 0, 0, 0, 0x00, 0x2A} + Text("EUR");  // rate 1.25, name at 10
  const Bytes dollar = Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x01, 0x2A} + Text("USD");
  Write(folder / "RUV_W_Currency.pdb", Database("RUV_W_Currency", {{0x00, 5, euro}, {0x00, 9, dollar}}));
  Write(folder / "RUV_W_Category.pdb", Database("RUV_W_Category", {{0, 6, Bytes{0x2A} + Text("Office")}}));
  Write(folder / "RUV_W_Trip.pdb", Database("RUV_W_Trip", {{0, 7, Bytes{0x2A} + Text("Berlin")}}));
  Write(folder / "RUV_W_Project.pdb", Database("RUV_W_Project", {{0, 8, Bytes{0x2A} + Text("Garden")}}));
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
    if (const auto bytes = handheld::ReadWholeFile(user / name)) {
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
}  // namespace ruv_conduit
