// The main window's layout pass: the bottom row, the right-hand buttons and
// the details panel follow the client area, the list takes what remains.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

#include "viewer/ui/design_scale.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/screen_fit.h"

namespace viewer_ui {
namespace {

// Moves and sizes the main window's controls in code. A resize or a font change leads to
// FormResize, which returns at once when the client size is the one last laid out. Otherwise it
// works inwards from the right and bottom edges, and later steps read positions that earlier ones
// set, so their order matters.
void SetLeft(QWidget* w, int left) { w->move(left, w->y()); }
void SetTop(QWidget* w, int top) { w->move(w->x(), top); }
void SetWidth(QWidget* w, int width) { w->resize(width, w->height()); }
void SetHeight(QWidget* w, int height) { w->resize(w->width(), height); }

// The pass's distances, in design pixels.
int Px(int design) { return DesignToPixels(design); }

}  // namespace

QSize TMVForm::MinimumClientSize() const {
  return MinimumWithinScreen(*this, DesignToPixels(QSize(kMinClientWidth, kMinClientHeight)));
}

void TMVForm::SetRowHeight() {
  List->verticalHeader()->setDefaultSectionSize(List->fontMetrics().height() + Px(4));
}

void TMVForm::PlaceForFont() {
  PlaceAgain(*this);
  FitLabels();
  SetRowHeight();
  setMinimumSize(MinimumClientSize());
  ShowTransactionDetails(SelectedSerial());  // its labels follow their texts
  MeasureFigures();  // in the new font
  UpdateBalance();   // its field as wide as its text
  // No window has a size of -1, so FormResize runs its whole pass even when the new font left the
  // window's size unchanged.
  LastClientWidth = LastClientHeight = -1;
  FormResize();
}

// Reads the list's right edge, so the list must have its width first; Currency then hangs off the
// Balance just moved.
void TMVForm::PlaceBalanceRow() {
  SetLeft(Balance, List->x() + List->width() - Balance->width());
  SetLeft(Currency, Balance->x() - Currency->width() - Px(4));
}

void TMVForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TMVForm::FormResize() {
  if (height() == LastClientHeight && width() == LastClientWidth) return;
  // The design's minimum, where the screen has room for it.
  const QSize minimum = MinimumClientSize();
  if (width() < minimum.width() || height() < minimum.height()) resize(size().expandedTo(minimum));
  const int W = std::max(width(), minimum.width());
  const int H = std::max(height(), minimum.height());
  List->setUpdatesEnabled(false);
  LastClientWidth = W;
  LastClientHeight = H;
  if (ShowDetailsFlag != 0) {
    DetailsBox->show();
    SetLeft(DetailsBox, W - DetailsBox->width() - Px(8));
  } else {
    DetailsBox->hide();
  }
  // The buttons chain leftwards from the edge: at scale 1 with W 800 and both 75 wide, About
  // starts at 717 and CfgBtn at 634.
  SetLeft(AboutBtn, W - AboutBtn->width() - Px(8));
  SetLeft(CfgBtn, AboutBtn->x() - CfgBtn->width() - Px(8));
  SetLeft(ShowDetails, CfgBtn->x() - ShowDetails->width() - Px(8));
  SetWidth(List, ShowDetailsFlag != 0 ? W - (DetailsBox->width() + Px(32)) : W - Px(32));
  SetTop(Balance, H - Balance->height() - Px(8));
  SetTop(Currency, Balance->y());
  SetTop(FilterBtn, H - FilterBtn->height() - Px(8));
  SetTop(ShowRepeat, FilterBtn->y());
  SetTop(FilterActive, FilterBtn->y());
  SetHeight(List, H - Balance->height() - Px(56));
  // Ends the box level with the bottom of Balance, so Balance must already be in place.
  SetHeight(DetailsBox, Balance->y() + Balance->height() - List->y());
  SetTop(DCleared, DetailsBox->height() - DCleared->height() - Px(4));
  SetTop(DReceipt, DCleared->y());
  SetTop(DBillable, DCleared->y());
  // The notes take the height left above DCleared, whose top follows the box's new height.
  SetHeight(DNotes, DCleared->y() - DNotes->y() - Px(4));
  SetLeft(Account, ShowDetailsFlag != 0 ? List->x() + List->width() - Account->width()
                                        : ShowDetails->x() - Account->width() - Px(12));
  PlaceBalanceRow();
  ApplyColumns(false);
  // A minimized, maximized or full-screen size is not kept, so these hold the last size of the
  // window in its normal state.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    NormalWidth = width();
    NormalHeight = height();
  }
  List->setUpdatesEnabled(true);
}

}  // namespace viewer_ui
