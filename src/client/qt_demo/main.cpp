// lira-qt-demo: a small Qt mail client hosting the preview through the C API.
//   lira-qt-demo [MAIL_FOLDER]   (the sample mails by default)
// It prints the reports it gets, one a line: "mail-link ADDRESS", "link-hovered LINK", ...
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <cstdio>

#include "preview_widget.h"

namespace {

// The sample mails beside the program (build tree) or in the installed data folder.
QString SampleMailFolder() {
  const QString beside = QCoreApplication::applicationDirPath() + "/demo-mails";
  if (QDir(beside).exists()) return beside;
  return QCoreApplication::applicationDirPath() + "/../../share/lira/demo-mails";
}

QString ReportLine(const lira_preview_report& report) {
  switch (report.code) {
    case LIRA_PREVIEW_REPORT_MAIL_LINK:
      return QString("mail-link ") + report.text;
    case LIRA_PREVIEW_REPORT_LINK_HOVERED:
      return QString("link-hovered ") + report.text;
    case LIRA_PREVIEW_REPORT_CALLBACK:
      return QString("callback ") + report.text + " " + report.params;
    case LIRA_PREVIEW_REPORT_SELECTION:
      return QString("selection ") + report.selection;
    case LIRA_PREVIEW_REPORT_REMOTE_CONTENT_BLOCKED:
      return QString("remote-content-blocked ") + report.text;
    case LIRA_PREVIEW_REPORT_READY:
      return "ready";
    case LIRA_PREVIEW_REPORT_CRASHED:
      return "crashed";
    default:
      return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The preview lives in an X11 window; XWayland serves it in a Wayland session.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : SampleMailFolder());

  QWidget window;
  window.setWindowTitle("Lira Qt mail client");
  window.resize(900, 600);
  auto* layout = new QHBoxLayout(&window);
  auto* list = new QListWidget;
  list->setFixedWidth(200);
  auto* preview = new lira::PreviewWidget;
  layout->addWidget(list);
  layout->addWidget(preview, 1);

  QStringList mails;
  for (const QString& name : folder.entryList({"*.html"}, QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    mails << QString::fromUtf8(file.readAll());
    list->addItem(QFileInfo(name).completeBaseName());
  }
  preview->onReport = [](const lira_preview_report& report) {
    const QString line = ReportLine(report);
    if (line.isEmpty()) return;
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
  };
  QObject::connect(list, &QListWidget::currentRowChanged, preview, [preview, &mails](int row) {
    if (row >= 0 && row < mails.size()) preview->ShowHtml(mails[row]);
  });
  window.show();
  list->setCurrentRow(0);
  return app.exec();
}
