/*
 * Holds the window's texts as two constant tables and picks one by language. Both have static
 * storage, so the returned reference stays valid until the program ends.
 */
#include "upgrader/upgrade_texts.h"

namespace lira {

const UpgradeTexts& UpgradeTextsFor(bool chinese) {
  // Values go to the fields by position, and all are string views: two swapped lines would still
  // compile.
  static constexpr UpgradeTexts kEnglish{
      u"Upgrade Zelq Pro",
      u"Waiting to interrupt Morvel.exe",
      u"Upgrade Error. Failed to replace files. ",
      u"Click the link below to download the installation package.",
      u"Download",
      u"Zelq Pro is upgraded. Run as root, it is not started again:\nplease start it yourself.",
      u"Run as root, no browser is opened. Open this address yourself:",
  };
  static constexpr UpgradeTexts kChinese{
      u"升级 Zelq Pro",
      u"正在等待进程 Morvel.exe 退出...",
      u"自动升级失败，无法替换文件。",
      u"请下载安装程序覆盖安装，不会丢失邮件数据。",
      u"点击下载",
      u"Zelq Pro 已升级。以 root 身份运行时不会重新启动它，\n请自行启动。",
      u"以 root 身份运行时不会打开浏览器，请自行打开以下地址：",
  };
  return chinese ? kChinese : kEnglish;
}

}  // namespace lira
