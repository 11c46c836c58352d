#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

#include "conduit/conduit_app.h"
#include "conduit/entry_points.h"
#include "platform/cdk/action_dialog.h"
#include "platform/cdk/call_control.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/module_state.h"
#include "platform/cdk/sync_manager.h"
#include "testing/fixtures.h"

namespace {

using ::testing::ElementsAre;
using cdk::LogEntry;
using cdk::SyncCall;

// The length counts the terminator, so at most length - 1 characters are copied and the rest of
// that length is zeroed. Length 3 gives "RU" and a zero; length 5 gives "RUV" and two zeros.
// Length 0 must write nothing.
TEST(GetConduitName, ZeroesTheBufferAndCutsTheName) {
  const struct {
    std::uint16_t length;
    std::array<char, 6> expected;  // '#' is a byte left as it was
  } cases[] = {{0, {'#', '#', '#', '#', '#', '#'}},
               {1, {'\0', '#', '#', '#', '#', '#'}},
               {3, {'R', 'U', '\0', '#', '#', '#'}},
               {5, {'R', 'U', 'V', '\0', '\0', '#'}}};
  for (const auto& c : cases) {
    std::array<char, 6> buffer;
    buffer.fill('#');
    EXPECT_EQ(GetConduitName(buffer.data(), c.length), 0);
    EXPECT_EQ(buffer, c.expected) << "length " << c.length;
  }
}

TEST(GetConduitVersion, IsOnePointOne) { EXPECT_EQ(GetConduitVersion(), 0x0101); }

// Both null checks come before the look at the type: types 3 and -1 are unknown, yet a null
// pointer is what gets reported.
TEST(GetConduitInfo, ChecksItsArgumentsInOrder) {
  ConduitNameRequest request;
  std::uint32_t word = 0;
  std::uint32_t size = 4;
  for (const std::int32_t type : {0, 1, 2, 3, -1}) {
    EXPECT_EQ(GetConduitInfo(type, &request, nullptr, &size), conduit_info::kNullOutput) << type;
    EXPECT_EQ(GetConduitInfo(type, &request, &word, nullptr), conduit_info::kNullOutputSize) << type;
  }
  EXPECT_EQ(GetConduitInfo(3, &request, &word, &size), conduit_info::kUnknownType);
  EXPECT_EQ(GetConduitInfo(0, nullptr, &word, &size), conduit_info::kMissingRequest);
  // Each request spoils a single field and keeps the other defaults, so the refusal can be pinned
  // on that field.
  ConduitNameRequest wrong_version;
  wrong_version.version = 2;
  ConduitNameRequest wrong_size;
  wrong_size.size = 76;
  EXPECT_EQ(GetConduitInfo(0, &wrong_version, &word, &size), conduit_info::kBadRequest);
  EXPECT_EQ(GetConduitInfo(0, &wrong_size, &word, &size), conduit_info::kBadRequest);
}

// These two types need no request, hence the null.
TEST(GetConduitInfo, GivesTheWindowLibraryVersionAndTheDefaultAction) {
  for (const auto& [type, value] : {std::pair{1, 0x0500u}, std::pair{2, 0u}}) {
    // Filled with a value that is neither answer, so that the 0 expected for type 2 proves a write
    // took place.
    std::uint32_t word = 0xDEADBEEF;
    std::uint32_t size = 4;
    EXPECT_EQ(GetConduitInfo(type, nullptr, &word, &size), 0);
    EXPECT_EQ(word, value);
    // A larger buffer is refused too, although the value would fit in it.
    size = 8;
    EXPECT_EQ(GetConduitInfo(type, nullptr, &word, &size), conduit_info::kBadOutputSize);
  }
}

// The last byte belongs to the caller and keeps its old content. With size 64 the name and its
// zero padding fill bytes 0 to 62; with size 2 just the 'R' is copied and no terminator follows.
TEST(GetConduitInfo, CopiesTheNameIntoAllButTheLastByte) {
  ConduitNameRequest request;
  std::array<char, 64> out;
  out.fill('#');
  std::uint32_t size = 64;
  EXPECT_EQ(GetConduitInfo(0, &request, out.data(), &size), 0);
  EXPECT_EQ(size, 64u);
  EXPECT_EQ(std::string(out.data(), 3), "RUV");
  EXPECT_TRUE(std::all_of(out.begin() + 3, out.begin() + 63, [](char c) { return c == '\0'; }));
  EXPECT_EQ(out[63], '#');

  out.fill('#');
  size = 2;
  EXPECT_EQ(GetConduitInfo(0, &request, out.data(), &size), 0);
  EXPECT_EQ(out[0], 'R');
  EXPECT_EQ(out[1], '#');

  // Zero is a case apart because one less than an unsigned 0 wraps round to 4294967295.
  out.fill('#');
  size = 0;  // no room: nothing written
  EXPECT_EQ(GetConduitInfo(0, &request, out.data(), &size), 0);
  EXPECT_EQ(out[0], '#');
}

class ConfigureConduitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { conduit::TheConduitApp().InitInstance(); }
  static void TearDownTestSuite() { conduit::TheConduitApp().ExitInstance(); }
  void TearDown() override { cdk::SetActionDialogResponder(nullptr); }

  // Answers the dialog with `choice`; records what it was opened on.
  void Answer(int choice, int make_default, bool confirm = true) {
    // The arguments are captured by value because the dialog opens after Answer has returned.
    cdk::SetActionDialogResponder([=, this](CHotSyncActionDlg& dialog) {
      // What the dialog was opened on must be read before the choice below overwrites it.
      shown_ = dialog.action;
      title_ = dialog.conduit_name;
      // Has to be sampled while the dialog is open, since the entry point restores the previous
      // module on its way out.
      module_ = cdk::CurrentModule();
      dialog.action = choice;
      dialog.make_default = make_default;
      return confirm;
    });
  }

  // No choice has the number -1, so a dialog that did not open cannot pass for choice 0 in the
  // first case.
  int shown_ = -1;
  std::string title_;
  const cdk::Module* module_ = nullptr;
};

TEST_F(ConfigureConduitTest, OpensOnTheChoiceOfTheCurrentSyncType) {
  const std::pair<std::int32_t, int> cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 1}, {4, 3}, {6, 3}, {99, 3}, {-1, 3}};
  for (const auto& [type, choice] : cases) {
    Answer(0, 0);
    SyncPreference preference;
    preference.sync_type = type;
    ConfigureConduit(&preference);
    EXPECT_EQ(shown_, choice) << "sync type " << type;
  }
  EXPECT_EQ(title_, "RUV");
  EXPECT_EQ(module_, &conduit::kConduitModule);
  EXPECT_EQ(cdk::CurrentModule(), cdk::HostModule());
}

TEST_F(ConfigureConduitTest, StoresTheSyncTypeOfTheConfirmedChoice) {
  // Not an exact inverse of the opening table: sync type 1 opens on choice 0, and confirming that
  // stores 0; type 99 opens on choice 3 and would come back as 6.
  const std::pair<int, std::int32_t> cases[] = {{0, 0}, {1, 3}, {2, 2}, {3, 6}};
  for (const auto& [choice, type] : cases) {
    for (const int make_default : {0, 1}) {
      Answer(choice, make_default);
      SyncPreference preference;
      // No choice stores 1, so every case has to change the field.
      preference.sync_type = 1;
      EXPECT_EQ(ConfigureConduit(&preference), 0);
      EXPECT_EQ(preference.sync_type, type) << "choice " << choice;
      EXPECT_EQ(preference.preference_kind,
                make_default ? preference_kind::kPermanent : preference_kind::kTemporary);
    }
  }
}

TEST_F(ConfigureConduitTest, CancellingKeepsTheSyncTypeAndChoosesNothing) {
  // The responder still fills in choice 2 and the default flag before it declines, so this also
  // shows that the dialog's values are dropped.
  Answer(2, 1, false);
  SyncPreference preference;
  preference.sync_type = 3;
  // Starts as permanent to show that cancelling resets the kind rather than leaving it alone.
  preference.preference_kind = preference_kind::kPermanent;
  EXPECT_EQ(ConfigureConduit(&preference), -1);
  EXPECT_EQ(preference.sync_type, 3);
  EXPECT_EQ(preference.preference_kind, preference_kind::kNone);
  EXPECT_EQ(cdk::CurrentModule(), cdk::HostModule());
}

TEST(ConduitApp, InitialisesTheDialogLibraryOnItsFirstStartOnly) {
  conduit::ConduitApp app;
  const int before = cdk::DialogLibraryInitCount();
  EXPECT_TRUE(app.InitInstance());
  EXPECT_TRUE(app.InitInstance());
  EXPECT_EQ(app.start_count(), 2);
  EXPECT_EQ(cdk::DialogLibraryInitCount(), before + 1);
  app.ExitInstance();
  app.ExitInstance();
  EXPECT_EQ(app.start_count(), 0);
  app.InitInstance();
  EXPECT_EQ(cdk::DialogLibraryInitCount(), before + 2);
}

// Gives each test a connected handheld with one account, one currency and one transaction, plus an
// empty user folder to receive the dump.
class OpenConduitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::SecondGenerationBackup backup;
    backup.accounts = {{1, "Checking", 1}};
    backup.currencies = {{1, "USD", 1, true}};
    backup.transactions = {{.account = 1, .amount = 5, .currency = 1}};
    backup.preference = fixtures::ConduitPreference(0);
    backup.Write(handheld_.path());
    // The backup must be on disk before its folder is connected.
    cdk::ConnectHandheld(handheld_.path());
    cdk::ClearLog();
    cdk::RecordCalls(true);
    std::strcpy(properties_.local_path, user_.path().c_str());
  }
  void TearDown() override {
    cdk::DisconnectHandheld();
    // An injected failure left in place could reach the tests that follow.
    cdk::ClearCallFailures();
    cdk::RecordCalls(false);
    cdk::ClearRecordedCalls();
  }

  std::int32_t Open(std::int32_t type) {
    properties_.sync_type = type;
    return OpenConduit(nullptr, &properties_);
  }
  bool Dumped() const { return std::filesystem::exists(user_ / "Transactions.tsv"); }

  fixtures::TempFolder handheld_, user_;
  SyncProperties properties_;
};

// This type returns before registration, which is why the call record stays empty. Its entry
// carries -1 where the others carry an activity number.
TEST_F(OpenConduitTest, DoNothingOnlySaysSo) {
  EXPECT_EQ(Open(sync_type::kDoNothing), 0);
  EXPECT_THAT(cdk::LogEntries(), ElementsAre(LogEntry{"RUV - sync configured to Do Nothing", -1, 0}));
  EXPECT_TRUE(cdk::RecordedCalls().empty());
}

TEST_F(OpenConduitTest, OtherSyncTypesThanHandheldOverwritesDesktopWriteNoFile) {
  for (const std::int32_t type : {0, 1, 3}) {
    // Log and record accumulate; without clearing, the second pass would find four calls instead
    // of two.
    cdk::ClearLog();
    cdk::ClearRecordedCalls();
    EXPECT_EQ(Open(type), 0);
    EXPECT_THAT(cdk::LogEntries(), ElementsAre(LogEntry{"", 19, 0}, LogEntry{"RUV", 20, 0}));
    EXPECT_EQ(cdk::CountCalls(SyncCall::kRegisterConduit), 1);
    EXPECT_EQ(cdk::CountCalls(SyncCall::kUnRegisterConduit), 1);
    // One registration and one unregistration make up the total of two, so no database was opened
    // or read.
    EXPECT_EQ(cdk::RecordedCalls().size(), 2u) << "type " << type;
    EXPECT_FALSE(Dumped());
  }
}

TEST_F(OpenConduitTest, HandheldOverwritesDesktopDumps) {
  EXPECT_EQ(Open(sync_type::kHandheldOverwritesDesktop), 0);
  EXPECT_TRUE(Dumped());
  EXPECT_THAT(cdk::LogEntries(), ElementsAre(LogEntry{"", 19, 0}, LogEntry{"RUV", 20, 0}));
  // Unregistration comes last, so all database work happens while the conduit is registered.
  EXPECT_EQ(cdk::RecordedCalls().back().call, SyncCall::kUnRegisterConduit);
  EXPECT_EQ(cdk::CurrentModule(), cdk::HostModule());
}

TEST_F(OpenConduitTest, AFailedDumpEndsWithActivity21AndItsStatus) {
  // Fails a record read in the account database. The error is logged between the start and end
  // entries, activity 21 replaces 20 at the end, and unregistration still takes place.
  cdk::FailCall({SyncCall::kReadRecordByID, 0x4242, "RUV_W_Account"});
  EXPECT_EQ(Open(sync_type::kHandheldOverwritesDesktop), 0x4242);
  EXPECT_THAT(cdk::LogEntries(), ElementsAre(LogEntry{"", 19, 0},
                                             LogEntry{"SyncReadRecordByID <Account DB> failed", 22, 0},
                                             LogEntry{"RUV", 21, 0}));
  EXPECT_EQ(cdk::CountCalls(SyncCall::kUnRegisterConduit), 1);
}

// The empty log shows that registration precedes the start entry. The single recorded call is the
// failed registration itself: nothing was registered, so nothing is unregistered.
TEST_F(OpenConduitTest, AFailedRegistrationIsPassedBackUnlogged) {
  cdk::FailCall({SyncCall::kRegisterConduit, 0x4711});
  EXPECT_EQ(Open(sync_type::kHandheldOverwritesDesktop), 0x4711);
  EXPECT_TRUE(cdk::LogEntries().empty());
  EXPECT_EQ(cdk::RecordedCalls().size(), 1u);
  EXPECT_FALSE(Dumped());
}

TEST(EntryPoints, RestoreTheCallersModuleOnEveryPath) {
  // A module other than the host's, so that an entry point resetting to the host instead of to its
  // caller would be caught.
  const cdk::Module caller{"caller"};
  const cdk::ModuleStateScope scope(&caller);
  char name[8];
  std::uint32_t size = 4;
  std::uint32_t word = 0;
  SyncPreference preference;  // no responder: cancelled
  SyncProperties properties;  // no handheld: registration fails
  properties.sync_type = sync_type::kHandheldOverwritesDesktop;
  SyncProperties nothing;
  nothing.sync_type = sync_type::kDoNothing;
  // Covers early returns, successes, a cancelled dialog and a failed registration. The results are
  // ignored here because just the module matters.
  const std::function<std::int32_t()> calls[] = {
      [&] { return GetConduitName(name, sizeof name); },
      [&] { return GetConduitVersion(); },
      [&] { return GetConduitInfo(1, nullptr, nullptr, &size); },
      [&] { return GetConduitInfo(1, nullptr, &word, &size); },
      [&] { return GetConduitInfo(7, nullptr, &word, &size); },
      [&] { return ConfigureConduit(&preference); },
      [&] { return OpenConduit(nullptr, &properties); },
      [&] { return OpenConduit(nullptr, &nothing); }};
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    calls[i]();
    EXPECT_EQ(cdk::CurrentModule(), &caller) << "call " << i;
  }
}

}  // namespace
