/*
 * Runs the preview inside a Qt widget's X window. The first show event or ShowHtml call starts it,
 * a socket notifier then dispatches its input from Qt's event loop, and the C callback passes its
 * reports to onReport.
 */
#include "preview_widget.h"

#include <cstdio>

namespace lira {

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
  // The preview's window becomes a child of this widget's own X window.
  setAttribute(Qt::WA_NativeWindow);
  setMinimumSize(300, 200);
}

PreviewWidget::~PreviewWidget() {
  // The notifier goes first, so that it cannot dispatch on a closed preview.
  input_.reset();
  lira_preview_close(preview_);
}

void PreviewWidget::ShowHtml(const QString& html) {
  if (!preview_) Start();
  // The UTF-8 bytes are a temporary that lives only until this call returns.
  if (preview_) lira_preview_show_html(preview_, html.toUtf8().constData());
}

void PreviewWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!preview_) Start();
}

void PreviewWidget::Start() {
  lira_preview_config config;
  lira_preview_config_init(&config);
  config.parent_window = static_cast<unsigned long>(winId());
  // Captures nothing, so it converts to a C function pointer; the widget arrives through the data
  // argument.
  const auto deliver = [](const lira_preview_report* report, void* self) {
    auto* widget = static_cast<PreviewWidget*>(self);
    if (widget->onReport) widget->onReport(*report);
  };
  const int status = lira_preview_start(&config, deliver, this, &preview_);
  if (status != LIRA_PREVIEW_OK) {
    std::fprintf(stderr, "lira-qt-demo: %s\n", lira_preview_status_text(status));
    return;
  }
  input_ = std::make_unique<QSocketNotifier>(lira_preview_connection_fd(preview_),
                                             QSocketNotifier::Read);
  QObject::connect(input_.get(), &QSocketNotifier::activated, this,
                   [this] { lira_preview_dispatch(preview_); });
}

}  // namespace lira
