// Preloaded into a Qt program (LD_PRELOAD) to time it from start to the
// first paint of a list: once the viewport of an item view whose model holds
// at least $RUV_BENCH_ROWS rows has been painted, the process ends at once
// (exit code 0), without tearing anything down. The program itself is left
// as it ships.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>

namespace {

class ExitWhenPainted final : public QObject {
 public:
  explicit ExitWhenPainted(int rows) : rows_(rows) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || painted_) return false;
    const auto* view = qobject_cast<const QAbstractItemView*>(watched->parent());
    if (view == nullptr || view->viewport() != watched || view->model() == nullptr ||
        view->model()->rowCount() < rows_) {
      return false;
    }
    painted_ = true;
    // After this paint event and the flush that follows it.
    QMetaObject::invokeMethod(
        this,
        [] {
          std::fflush(nullptr);
          _exit(0);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  int rows_;
  bool painted_ = false;
};

void Install() {
  const char* rows = std::getenv("RUV_BENCH_ROWS");
  QCoreApplication::instance()->installEventFilter(new ExitWhenPainted(rows != nullptr ? std::atoi(rows) : 1));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
