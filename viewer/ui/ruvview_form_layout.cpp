// The main window's layout pass: the bottom row, the right-hand buttons and
// the details panel follow the client area, the list takes what remains.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

#include "viewer/ui/ruvview_form.h"

namespace viewer_ui {
namespace {

void SetLeft(QWidget* w, int left) { w->move(left, w->y()); }
void SetTop(QWidget* w, int top) { w->move(w->x(), top); }
void SetWidth(QWidget* w, int width) { w->resize(width, w->height()); }
void SetHeight(QWidget* w, int height) { w->resize(w->width(), height); }

}  // namespace

void TMVForm::PlaceBalanceRow() {
  SetLeft(Balance, List->x() + List->width() - Balance->width());
  SetLeft(Currency, Balance->x() - Currency->width() - 4);
}

void TMVForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TMVForm::FormResize() {
  if (height() == LastClientHeight && width() == LastClientWidth) return;
  if (width() < kMinClientWidth || height() < kMinClientHeight) {
    resize(std::max(width(), kMinClientWidth), std::max(height(), kMinClientHeight));
  }
  const int W = std::max(width(), kMinClientWidth);
  const int H = std::max(height(), kMinClientHeight);
  List->setUpdatesEnabled(false);
  LastClientWidth = W;
  LastClientHeight = H;
  if (ShowDetailsFlag != 0) {
    DetailsBox->show();
    SetLeft(DetailsBox, W - DetailsBox->width() - 8);
  } else {
    DetailsBox->hide();
  }
  SetLeft(AboutBtn, W - AboutBtn->width() - 8);
  SetLeft(CfgBtn, AboutBtn->x() - CfgBtn->width() - 8);
  SetLeft(ShowDetails, CfgBtn->x() - ShowDetails->width() - 8);
  SetWidth(List, ShowDetailsFlag != 0 ? W - (DetailsBox->width() + 32) : W - 32);
  SetTop(Balance, H - Balance->height() - 8);
  SetTop(Currency, Balance->y());
  SetTop(FilterBtn, H - FilterBtn->height() - 8);
  SetTop(ShowRepeat, FilterBtn->y());
  SetTop(FilterActive, FilterBtn->y());
  SetHeight(List, H - Balance->height() - 56);
  SetHeight(DetailsBox, Balance->y() + Balance->height() - List->y());
  SetTop(DCleared, DetailsBox->height() - DCleared->height() - 4);
  SetTop(DReceipt, DCleared->y());
  SetTop(DBillable, DCleared->y());
  SetHeight(DNotes, DCleared->y() - DNotes->y() - 4);
  SetLeft(Account, ShowDetailsFlag != 0 ? List->x() + List->width() - Account->width()
                                        : ShowDetails->x() - Account->width() - 12);
  PlaceBalanceRow();
  ApplyColumns(false);
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    NormalWidth = width();
    NormalHeight = height();
  }
  List->setUpdatesEnabled(true);
}

}  // namespace viewer_ui
