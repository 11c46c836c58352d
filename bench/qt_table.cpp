// The least a Qt program does to show a list of ROWS rows and COLUMNS
// columns: a table view over a model that makes each visible cell's text
// when asked, in a window of WIDTH x HEIGHT, shown and left to paint.
//
//   qt_table ROWS COLUMNS WIDTH HEIGHT
#include <cstdlib>

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

namespace {

class Rows final : public QAbstractTableModel {
 public:
  Rows(int rows, int columns) : rows_(rows), columns_(columns) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QString::number(index.row() * columns_ + index.column());
  }

 private:
  int rows_, columns_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  QApplication application(argc, argv);
  Rows rows(std::atoi(argv[1]), std::atoi(argv[2]));
  QTableView view;
  view.setModel(&rows);
  view.resize(std::atoi(argv[3]), std::atoi(argv[4]));
  view.show();
  return application.exec();
}
