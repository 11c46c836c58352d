// Second-generation records written out by hand, byte by byte from the
// record layouts, for the tests that read them back through the viewer's
// readers and through the conduit: a field read from a wrong offset shows
// there, where the fixture builders (which share the readers' layout
// constants) would agree with it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "testing/hand_written_pdb.h"

namespace hand_written {

// The transaction "Desk lamp": account 3, a transfer to account 4, on
// 1 January 2000, -1234.5 at rate 0.75 in currency 5, category 6, trip 7,
// project 8; `marks` at 24, then bytes 25 to 29 (which the readers of the
// regular database do not read) and the note.
inline Bytes DeskLamp(std::uint8_t marks, const Bytes& bytes_25_to_29, const char* note) {
  return Bytes{
             0x03,                                            // 0 account
             0x04,                                            // 1 transfer
             0x88, 0xF8,                                      // 2 date: 1 January 2000
             0xC0, 0x93, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00,  // 4 amount -1234.5
             0x3F, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 12 rate 0.75
             0x05,                                            // 20 currency
             0x06,                                            // 21 category
             0x07,                                            // 22 trip
             0x08,                                            // 23 project
             marks,                                           // 24
         } +
         bytes_25_to_29 + Text("Desk lamp") + Text(note);
}

// Account 3 of the transaction: value 100.5, currency 5, "Checking".
inline Bytes CheckingAccount() {
  return Bytes{0x40, 0x59, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0 value 100.5
               kUnread, kUnread, kUnread, kUnread, kUnread, 0x09,  // 8-13 not read
               0x05,                                               // 14 currency
               0x09, kUnread, kUnread, kUnread, kUnread, kUnread,  // 15-25 not read
               kUnread, kUnread, kUnread, kUnread, 0x41} +
         Text("Checking");  // 26 name
}

// Account 4: currency 9, "Savings".
inline Bytes SavingsAccount() { return Bytes(14, 0) + Bytes{0x09} + Bytes(10, 0) + Bytes{0x42} + Text("Savings"); }

// Currency 5: rate 1.25, flag byte 0 (flag 1), "EUR".
inline Bytes EuroCurrency() {
  return Bytes{0x3F, 0xF4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0 rate 1.25
               0x00,                                            // 8 flag byte 0: flag 1
               0x2A} +                                          // 9 not read
         Text("EUR");                                           // 10 name
}

// Currency 9: rate 1, flag byte 1 (flag 0), "USD".
inline Bytes DollarCurrency() { return Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x01, 0x2A} + Text("USD"); }

// A category, trip or project: the name at 1.
inline Bytes NameEntry(const char* name) { return Bytes{0x2A} + Text(name); }

// The databases of the names "Desk lamp" refers to: both accounts, both
// currencies (the dollar in handheld category 0, which makes it the base
// currency, as the later one), category "Office", trip "Berlin" and project
// "Garden".
inline void WriteDeskLampNames(const std::filesystem::path& folder) {
  Write(folder / "ruv_w_account.pdb",
        Database("RUV_W_Account", {{0x21, 3, CheckingAccount()}, {0, 4, SavingsAccount()}}));
  Write(folder / "ruv_w_currency.pdb",
        Database("RUV_W_Currency", {{0x00, 5, EuroCurrency()}, {0x10, 9, DollarCurrency()}}));
  Write(folder / "ruv_w_category.pdb", Database("RUV_W_Category", {{0, 6, NameEntry("Office")}}));
  Write(folder / "ruv_w_trip.pdb", Database("RUV_W_Trip", {{0, 7, NameEntry("Berlin")}}));
  Write(folder / "ruv_w_project.pdb", Database("RUV_W_Project", {{0, 8, NameEntry("Garden")}}));
}

}  // namespace hand_written
