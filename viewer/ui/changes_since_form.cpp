/*
 * Lets the user pick one path to compare with, either from a list of kept syncs or through the
 * host's file dialog. Both ways end by setting chosen_ and then calling accept(), so the caller
 * finds the path in Chosen() once the dialog has returned OK. Cancel goes straight to reject() and
 * leaves chosen_ empty.
 */
#include "viewer/ui/changes_since_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/changes/since.h"
#include "viewer/view/path_bytes.h"

namespace viewer_ui {
namespace {

// An entry whose transactions cannot be read is still listed, with its local time alone, so the
// user can choose it all the same.
QString EntryText(const viewer_changes::HistoryEntry& entry) {
  const QString when = entry.time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
  const auto read = viewer_changes::ReadEntryTransactions(entry);
  if (!read) return when;
  return QString("%1 \u2014 %2 transactions, %3 deleted").arg(when).arg(read->transactions).arg(read->deleted);
}

}  // namespace

TChangesSinceForm::TChangesSinceForm(UiHost& host, const std::vector<viewer_changes::HistoryEntry>& history,
                                     QWidget* parent)
    : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("ChangesSinceForm"));
  setWindowTitle(QStringLiteral("Changes since"));
  auto* label = new QLabel(QStringLiteral("What the list's folder holds now, compared with a &kept sync:"), this);
  KeptSyncs = new QListWidget(this);
  KeptSyncs->setObjectName(QStringLiteral("KeptSyncs"));
  label->setBuddy(KeptSyncs);
  // Only an entry with its databases holds the IDs that pair transactions.
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    if (!it->has_databases) continue;
    auto* item = new QListWidgetItem(EntryText(*it), KeptSyncs);
    // The folder travels as text in the item's data; OkBtnClick turns it back with PathOfText, so
    // the two conversions must stay a pair.
    item->setData(Qt::UserRole, viewer_view::TextOfPath(it->folder));
  }
  // The loop above runs backwards through `history`, so row 0 is its last usable entry and OK
  // takes that one without a further click.
  if (KeptSyncs->count() > 0) KeptSyncs->setCurrentRow(0);
  auto* none = new QLabel(QStringLiteral("The conduit keeps every sync in the \"history\" folder beside the backup "
                                         "folder; this one has none."),
                          this);
  none->setWordWrap(true);
  none->setVisible(KeptSyncs->count() == 0);
  OtherBtn = new QPushButton(QStringLiteral("&Other backup or OFX export..."), this);
  OtherBtn->setObjectName(QStringLiteral("OtherBtn"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OkBtn = buttons->button(QDialogButtonBox::Ok);
  OkBtn->setObjectName(QStringLiteral("OkBtn"));
  // Set once, since the list does not change after this. With no kept sync, OtherBtn is the way to
  // a choice.
  OkBtn->setEnabled(KeptSyncs->count() > 0);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(KeptSyncs, 1);
  layout->addWidget(none);
  layout->addWidget(OtherBtn, 0, Qt::AlignLeft);
  layout->addWidget(buttons);
  resize(480, 320);

  other_dialog_.title = QStringLiteral("Changes since a backup or an OFX export");
  other_dialog_.filters = AnyCaseNameFilters(
      {QStringLiteral("Backup database files and OFX exports (ruv_w_db.pdb ruvdb.pdb *.ofx)"),
       QStringLiteral("OFX exports (*.ofx)"), QStringLiteral("Backup database files (ruv_w_db.pdb ruvdb.pdb)")});
  connect(OtherBtn, &QPushButton::clicked, this, [this] { OtherBtnClick(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkBtnClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Activating an entry, by a double click for instance, counts as choosing it and pressing OK.
  connect(KeptSyncs, &QListWidget::itemActivated, this, [this] { OkBtnClick(); });
}

void TChangesSinceForm::OtherBtnClick() {
  const std::optional<QString> path = host_.ChooseFileToOpen(this, other_dialog_);
  // Leaving the file dialog without a file returns to this one, still open and with nothing
  // chosen.
  if (!path || path->isEmpty()) return;
  chosen_ = viewer_view::PathOfText(*path);
  accept();
}

void TChangesSinceForm::OkBtnClick() {
  const QListWidgetItem* item = KeptSyncs->currentItem();
  // With no current entry the dialog stays open, so an accepted dialog has gone through an actual
  // choice.
  if (item == nullptr) return;
  chosen_ = viewer_view::PathOfText(item->data(Qt::UserRole).toString());
  accept();
}

}  // namespace viewer_ui
