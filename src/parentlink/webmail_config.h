// The configuration of one preview window and the action/report record exchanged with the
// mail client. Their published properties are at the same time the XML names of the format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "parentlink/rtti_object.h"

namespace lira {

enum class TWebMailViewMode : std::uint8_t { vmNone, vmPreview, vmWebMail, vmCustom };
std::span<const std::u16string_view> EnumNames(TWebMailViewMode);

enum class TWebMailBrowserAction : std::uint8_t {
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
};
std::span<const std::u16string_view> EnumNames(TWebMailBrowserAction);

enum class TShiftStateMember : std::uint8_t {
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
std::span<const std::u16string_view> EnumNames(TShiftStateMember);
using TShiftState = TSet<TShiftStateMember>;

class TWebMailConfigItem : public TRttiObject {
 public:
  TWebMailViewMode ViewMode = TWebMailViewMode::vmNone;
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

  const TPropertyTable& Properties() const override;
};

class TWebMailFormAction : public TRttiObject {
 public:
  bool CanPrior = false;
  bool CanNext = false;
  bool CanStop = false;
  bool CanRefresh = false;
  bool CanHome = false;
  TWebMailBrowserAction DoAction = TWebMailBrowserAction::baNone;
  std::int32_t ZoomPercent = 0;
  std::u16string Url;
  std::u16string SelectedHtml;
  std::u16string HighlightText;
  std::uint16_t KeyCode = 0;
  TShiftState KeyShift;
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

  const TPropertyTable& Properties() const override;

  // Besides the properties: replaces any "DirectHTML" child and, for a display action with
  // HTML, writes the HTML. Throws only when the XML tree refuses an edit.
  void SaveToNode(pugi::xml_node node, TNameList exclude = {}) const override;
  // Besides the properties: for a display action, reads "DirectHTML" (empty when absent).
  // Throws EXmlContentError when "DirectHTML" or "DirectHTMLIsCoded" is not a single text.
  bool LoadFromNode(pugi::xml_node node, TNameList exclude = {}) override;
};

}  // namespace lira
