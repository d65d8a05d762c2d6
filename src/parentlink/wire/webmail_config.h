// The configuration of one preview window and the action/report record exchanged with the
// mail client. Their published properties are at the same time the XML names of the format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "parentlink/wire/rtti_object.h"

namespace lira {

enum class PreviewMode : std::uint8_t { vmNone, vmPreview, vmWebMail, vmCustom };
std::span<const std::u16string_view> EnumNames(PreviewMode);

enum class BrowserAction : std::uint8_t {
  baNone,
  baPrior,
  baNext,
  baStop,
  baRefresh,
  baHome,
  baClose,
  baNavigate,
  baSetZoom,
  baGetSelectedHtml,
  baStateChanged,
  baSearchAndHighlight,
  baClickActive,
  baOnKeyDown,
  baResetHandle,
  baMailTo,
  baDragDropFiles,
  baOpenUrl,
  baHintStr,
  baDisplayHTML,
  baTranslation,
  baCallback,
  baRemoteContentBlocked,
};
std::span<const std::u16string_view> EnumNames(BrowserAction);

enum class ShiftFlag : std::uint8_t {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssTouch,
  ssPen,
};
std::span<const std::u16string_view> EnumNames(ShiftFlag);
using ShiftFlags = EnumSet<ShiftFlag>;

class ConfigRecord : public XmlRecord {
 public:
  PreviewMode ViewMode = PreviewMode::vmNone;
  std::u16string WebSite;
  std::u16string Name;
  std::u16string Host;
  std::int32_t LoginType = 0;
  std::u16string LoginURL;
  std::u16string Script;
  std::u16string Email;
  std::u16string Password;
  std::uint32_t ParentWindow = 0;
  std::uint32_t RetrDumpMsgWinHandle = 0;
  std::uint32_t IPCHandle = 0;
  std::u16string Domain;
  bool ExecuteScripts = false;
  std::u16string HttpBrowserExtName;
  std::u16string TranslationURL;
  std::u16string UserGuid;
  std::int32_t MailID = 0;
  std::u16string ActionTitle_Info;
  std::u16string ActionTitle_OpenWithBrowser;
  std::u16string ActionTitle_OpenAgain;
  std::u16string TempDirectory;
  // 0 loads a mail's remote content, 1 blocks it in preview mode, 2 blocks it and reports.
  std::int32_t RemoteContent = 0;

  const PropertyTable& Properties() const override;
};

class ActionRecord : public XmlRecord {
 public:
  bool CanPrior = false;
  bool CanNext = false;
  bool CanStop = false;
  bool CanRefresh = false;
  bool CanHome = false;
  BrowserAction DoAction = BrowserAction::baNone;
  std::int32_t ZoomPercent = 0;
  std::u16string Url;
  std::u16string SelectedHtml;
  std::u16string HighlightText;
  std::uint16_t KeyCode = 0;
  ShiftFlags KeyShift;
  std::uint32_t ParentHandle = 0;
  std::uint32_t RetrDumpMsgWinHandle = 0;
  std::uint32_t IPCHandle = 0;
  std::u16string MailTo;
  std::u16string DragDropFiles;
  std::u16string UrlToNavigate;
  std::u16string HintStr;
  std::u16string CallbackAction;
  std::u16string CallbackParams;
  // Not published: carried by the overrides as the child element "DirectHTML" of a display
  // action, either as raw character data or Base64-coded ("DirectHTMLIsCoded"). UTF-8, as the XML
  // parser gives it and the engine takes it: a mail of many MiB is never converted on its way.
  std::string DirectHTML;

  const PropertyTable& Properties() const override;

  // Besides the properties: replaces any "DirectHTML" child and, for a display action with
  // HTML, writes the HTML. Throws only when the XML tree refuses an edit.
  void SaveToNode(pugi::xml_node node, NameList exclude = {}) const override;
  // Besides the properties: for a display action, reads "DirectHTML" (empty when absent).
  // Throws XmlContentError when "DirectHTML" or "DirectHTMLIsCoded" is not a single text.
  bool LoadFromNode(pugi::xml_node node, NameList exclude = {}) override;
};

}  // namespace lira
