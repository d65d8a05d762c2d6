/*
 * Maps two record classes to XML: each publishes a table of its fields, which the inherited code
 * uses to save and load them. ActionRecord handles its HTML outside the table, since it is written
 * only for a display action and needs a choice of coding. The HTML goes raw as character data
 * where XML can carry it and in Base64 otherwise, with a flag beside it that tells the loader
 * which. Both overrides run the inherited step first.
 */
#include "parentlink/wire/webmail_config.h"

#include <stdexcept>

#include "parentlink/wire/rtti_xml.h"
#include "parentlink/wire/webmail_config_base64.h"
#include "textutil/encoding.h"

namespace lira {
namespace {

// The position in each list is the member's ordinal, so names must stay in the declaration order
// of their enumeration; a name inserted in one place only shifts all that follow.
constexpr std::u16string_view kViewModeNames[] = {u"vmNone", u"vmPreview", u"vmWebMail",
                                                  u"vmCustom"};
constexpr std::u16string_view kBrowserActionNames[] = {u"baNone",
                                                       u"baPrior",
                                                       u"baNext",
                                                       u"baStop",
                                                       u"baRefresh",
                                                       u"baHome",
                                                       u"baClose",
                                                       u"baNavigate",
                                                       u"baSetZoom",
                                                       u"baGetSelectedHtml",
                                                       u"baStateChanged",
                                                       u"baSearchAndHighlight",
                                                       u"baClickActive",
                                                       u"baOnKeyDown",
                                                       u"baResetHandle",
                                                       u"baMailTo",
                                                       u"baDragDropFiles",
                                                       u"baOpenUrl",
                                                       u"baHintStr",
                                                       u"baDisplayHTML",
                                                       u"baTranslation",
                                                       u"baCallback",
                                                       u"baRemoteContentBlocked"};
// Here the position is also the bit number in the set: ssShift with ssCtrl is 1 + 4 = 5 and is
// written as "ssShift,ssCtrl".
constexpr std::u16string_view kShiftStateNames[] = {u"ssShift",  u"ssAlt",   u"ssCtrl",
                                                    u"ssLeft",   u"ssRight", u"ssMiddle",
                                                    u"ssDouble", u"ssTouch", u"ssPen"};

constexpr std::u16string_view kDirectHtml = u"DirectHTML";
constexpr std::u16string_view kDirectHtmlIsCoded = u"DirectHTMLIsCoded";

// The characters of XML 1.0: below 0x20 only tab, line feed and carriage return, and neither the
// surrogates nor U+FFFE and U+FFFF.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the HTML can travel as one character-data section and come back unchanged: no end
// marker "]]>", well-formed UTF-8, only characters XML allows.
bool FitsCharacterData(std::string_view html) {
  // A section cannot hold its own end marker. Such HTML would need more than one section, and
  // loading accepts only a single text.
  if (html.find("]]>") != std::string_view::npos) return false;
  for (std::size_t i = 0; i < html.size();) {
    const auto byte = static_cast<unsigned char>(html[i]);
    if (byte < 0x80) {  // most of any mail: no call to decode it
      if (!IsXmlChar(byte)) return false;
      ++i;
      continue;
    }
    // NextUtf8Char moves i past the character itself, so only the ASCII branch steps it by hand.
    const std::optional<char32_t> c = NextUtf8Char(html, i);
    if (!c || !IsXmlChar(*c)) return false;
  }
  return true;
}

// pugixml reports a failed append with a null node, and later edits on a null node do nothing.
// Throwing here keeps the HTML from being dropped silently.
pugi::xml_node Checked(pugi::xml_node n) {
  if (!n) throw std::runtime_error("XML tree refused an edit");
  return n;
}

}  // namespace

// The argument only selects the overload; its value is ignored. The spans refer to static arrays,
// so the property tables can hold them for the life of the process.
std::span<const std::u16string_view> EnumNames(PreviewMode) { return kViewModeNames; }
std::span<const std::u16string_view> EnumNames(BrowserAction) { return kBrowserActionNames; }
std::span<const std::u16string_view> EnumNames(ShiftFlag) { return kShiftStateNames; }

const PropertyTable& ConfigRecord::Properties() const {
  using C = ConfigRecord;
  // Built on the first call and shared by all instances. That works because the entries hold
  // member pointers, not values: the accessors receive the record to work on.
  static const PropertyTable table = {
      Published(u"ViewMode", &C::ViewMode),
      Published(u"WebSite", &C::WebSite),
      Published(u"Name", &C::Name),
      Published(u"Host", &C::Host),
      Published(u"LoginType", &C::LoginType),
      Published(u"LoginURL", &C::LoginURL),
      Published(u"Script", &C::Script),
      Published(u"Email", &C::Email),
      Published(u"Password", &C::Password),
      Published(u"ParentWindow", &C::ParentWindow),
      Published(u"RetrDumpMsgWinHandle", &C::RetrDumpMsgWinHandle),
      Published(u"IPCHandle", &C::IPCHandle),
      Published(u"Domain", &C::Domain),
      Published(u"ExecuteScripts", &C::ExecuteScripts),
      Published(u"HttpBrowserExtName", &C::HttpBrowserExtName),
      Published(u"TranslationURL", &C::TranslationURL),
      Published(u"UserGuid", &C::UserGuid),
      Published(u"MailID", &C::MailID),
      Published(u"ActionTitle_Info", &C::ActionTitle_Info),
      Published(u"ActionTitle_OpenWithBrowser", &C::ActionTitle_OpenWithBrowser),
      Published(u"ActionTitle_OpenAgain", &C::ActionTitle_OpenAgain),
      Published(u"TempDirectory", &C::TempDirectory),
      Published(u"RemoteContent", &C::RemoteContent),
  };
  return table;
}

const PropertyTable& ActionRecord::Properties() const {
  using C = ActionRecord;
  // The field types decide the texts. DoAction goes out as its ordinal, so baDisplayHTML is "19",
  // while KeyShift goes out as names. KeyCode has two bytes, so a loaded 65601 is kept as 65
  // (65601 - 65536).
  static const PropertyTable table = {
      Published(u"CanPrior", &C::CanPrior),
      Published(u"CanNext", &C::CanNext),
      Published(u"CanStop", &C::CanStop),
      Published(u"CanRefresh", &C::CanRefresh),
      Published(u"CanHome", &C::CanHome),
      Published(u"DoAction", &C::DoAction),
      Published(u"ZoomPercent", &C::ZoomPercent),
      Published(u"Url", &C::Url),
      Published(u"SelectedHtml", &C::SelectedHtml),
      Published(u"HighlightText", &C::HighlightText),
      Published(u"KeyCode", &C::KeyCode),
      Published(u"KeyShift", &C::KeyShift),
      Published(u"ParentHandle", &C::ParentHandle),
      Published(u"RetrDumpMsgWinHandle", &C::RetrDumpMsgWinHandle),
      Published(u"IPCHandle", &C::IPCHandle),
      Published(u"MailTo", &C::MailTo),
      Published(u"DragDropFiles", &C::DragDropFiles),
      Published(u"UrlToNavigate", &C::UrlToNavigate),
      Published(u"HintStr", &C::HintStr),
      Published(u"CallbackAction", &C::CallbackAction),
      Published(u"CallbackParams", &C::CallbackParams),
  };
  return table;
}

void ActionRecord::SaveToNode(pugi::xml_node node, NameList exclude) const {
  // The exclusion list reaches only the published properties; it does not hold back the HTML
  // written below.
  XmlRecord::SaveToNode(node, exclude);
  if (!node) return;
  // Done before the test of the action, so that an element reused for another action does not keep
  // the HTML of an earlier save.
  if (pugi::xml_node old = FindNodeByPath(node, kDirectHtml)) node.remove_child(old);
  if (DoAction != BrowserAction::baDisplayHTML || DirectHTML.empty()) return;

  pugi::xml_node element = Checked(node.append_child("DirectHTML"));
  pugi::xml_node data = Checked(element.append_child(pugi::node_cdata));
  // A zero byte also fails this test, which matters because set_value takes a C string and would
  // stop there. The raw branch passes the UTF-8 on as it is; only the coded one goes through
  // UTF-16.
  if (FitsCharacterData(DirectHTML)) {
    data.set_value(DirectHTML.c_str());
    // Written even for raw HTML, since the element may still carry a "1" from an earlier save,
    // which would make the loader decode plain text.
    WriteNamedValue(node, kDirectHtmlIsCoded, u"0");
  } else {
    // Base64 consists of letters, digits, "+", "/" and "=", here with line breaks, so the coded
    // text cannot contain the end marker.
    data.set_value(ToUtf8(EncodeDirectHtml(FromUtf8(DirectHTML))).c_str());
    WriteNamedValue(node, kDirectHtmlIsCoded, u"1");
  }
}

bool ActionRecord::LoadFromNode(pugi::xml_node node, NameList exclude) {
  // Must come first, because it reads the DoAction tested next. If the element holds no DoAction
  // or it is excluded, the record's former value decides.
  const bool loaded = XmlRecord::LoadFromNode(node, exclude);
  // For other actions DirectHTML is left as it was, not emptied.
  if (!node || DoAction != BrowserAction::baDisplayHTML) return loaded;
  // Only exactly "1" means coded; a missing flag or any other text has the HTML taken as raw.
  const std::u16string coded = ReadNamedValue(node, kDirectHtmlIsCoded, u"");
  std::string text = ReadPathUtf8(node, kDirectHtml);
  // The raw text is moved, so a large mail is copied only once, out of the tree.
  DirectHTML = coded == u"1" ? ToUtf8(DecodeDirectHtml(FromUtf8(text))) : std::move(text);
  // The result speaks for the published properties alone; missing HTML does not make it false.
  return loaded;
}

}  // namespace lira
