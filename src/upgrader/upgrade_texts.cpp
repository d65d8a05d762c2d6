#include "upgrader/upgrade_texts.h"

namespace lira {

const UpgradeTexts& UpgradeTextsFor(bool chinese) {
  static constexpr UpgradeTexts kEnglish{
      u"Upgrade Zelq Pro",
      u"Waiting to interrupt Morvel.exe",
      u"Upgrade Error. Failed to replace files. ",
      u"Click the link below to download the installation package.",
      u"Download",
  };
  static constexpr UpgradeTexts kChinese{
      u"升级 Zelq Pro",
      u"正在等待进程 Morvel.exe 退出...",
      u"自动升级失败，无法替换文件。",
      u"请下载安装程序覆盖安装，不会丢失邮件数据。",
      u"点击下载",
  };
  return chinese ? kChinese : kEnglish;
}

}  // namespace lira
