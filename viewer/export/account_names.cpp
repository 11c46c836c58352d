#include "viewer/export/account_names.h"

#include <algorithm>
#include <map>

#include <QString>

#include "viewer/export/one_line.h"

namespace viewer_export {
namespace {

viewer_view::ById<bool> Presence(const std::vector<std::int32_t>& ids) {
  return viewer_view::ById<bool>(ids, std::vector<bool>(ids.size(), true), false);
}

}  // namespace

std::string MissingAccountName(std::int32_t id) { return "Missing account #" + std::to_string(id); }

AccountNames::AccountNames(const MoneyData& data, std::string_view joint) : AccountNames(Make(data, joint)) {}

AccountNames::AccountNames(Lists lists)
    : missing_(std::move(lists.missing)),
      shared_(std::move(lists.shared)),
      has_record_(Presence(lists.recorded)),
      names_(std::move(lists.ids), std::move(lists.names), "None") {}

AccountNames::Lists AccountNames::Make(const MoneyData& data, std::string_view joint) {
  Lists lists;
  // The first account of each ID: a later one with the same ID is never found.
  for (const MV_ACC& a : data.accounts) {
    if (std::find(lists.ids.begin(), lists.ids.end(), a.id) != lists.ids.end()) continue;
    lists.ids.push_back(a.id);
    lists.names.push_back(OneLine(a.name, joint));
  }
  lists.recorded = lists.ids;
  const viewer_view::ById<bool> has_record = Presence(lists.recorded);
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const MV_RECORD& r = data.records[i];
    if (r.repeating != 0 || data.Origin(i).deleted() || has_record[r.account]) continue;
    if (r.transfer != 0 && r.transfer != r.account && has_record[r.transfer]) continue;
    if (std::find(lists.missing.begin(), lists.missing.end(), r.account) == lists.missing.end()) {
      lists.missing.push_back(r.account);
    }
  }
  for (const std::int32_t id : lists.missing) {
    lists.ids.push_back(id);
    lists.names.push_back(MissingAccountName(id));
  }
  // Names an importer would take for one: equal ignoring case. A suffix
  // can make a name equal to another account's ("Checking #3" beside two
  // "Checking"), so rounds go on until every name is its own; each round
  // lengthens only names of distinct IDs, so they part.
  std::vector<std::vector<std::size_t>> shared_members;
  for (bool again = true; again;) {
    again = false;
    std::map<QString, std::size_t> group_of;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < lists.names.size(); ++i) {
      const auto [at, added] = group_of.emplace(QString::fromStdString(lists.names[i]).toCaseFolded(), groups.size());
      if (added) groups.emplace_back();
      groups[at->second].push_back(i);
    }
    for (std::vector<std::size_t>& group : groups) {
      if (group.size() < 2) continue;
      again = true;
      lists.shared.push_back(SharedName{lists.names[group.front()], {}, {}});
      for (const std::size_t i : group) {
        lists.names[i] += " #" + std::to_string(lists.ids[i]);
        lists.shared.back().ids.push_back(lists.ids[i]);
      }
      shared_members.push_back(std::move(group));
    }
  }
  for (std::size_t g = 0; g < lists.shared.size(); ++g) {
    for (const std::size_t i : shared_members[g]) lists.shared[g].written.push_back(lists.names[i]);
  }
  return lists;
}

}  // namespace viewer_export
