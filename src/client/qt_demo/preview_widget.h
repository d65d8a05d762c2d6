// The preview in a QWidget's native window, through the C API; its reports go to onReport.
#pragma once

#include <lira/preview.h>

#include <QSocketNotifier>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace lira {

class PreviewWidget : public QWidget {
 public:
  explicit PreviewWidget(QWidget* parent = nullptr);
  ~PreviewWidget() override;

  // Shown once the preview runs, when it is not running yet.
  void ShowHtml(const QString& html);

  std::function<void(const lira_preview_report& report)> onReport;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Start();

  lira_preview* preview_ = nullptr;
  std::unique_ptr<QSocketNotifier> input_;
};

}  // namespace lira
