/*
 * Chooses the address a download link opens: a given web address passes through unchanged,
 * anything else falls back to the vendor's site, for which the environment is read at each call.
 */
#include "upgrader/download_address.h"

#include <cstdlib>

#include "textutil/encoding.h"
#include "textutil/str_helpers.h"

namespace lira {
namespace {

bool IsWebAddress(std::u16string_view url) {
  for (const std::u16string_view scheme : {u"https://", u"http://"}) {
    if (StartsWith(scheme, url, false) && url.size() > scheme.size()) return true;
  }
  return false;
}

}  // namespace

std::u16string VendorSiteAddress() {
  if (const char* env = std::getenv("LIRA_VENDOR_URL"); env && *env) return FromUtf8(env);
  return FromUtf8(LIRA_VENDOR_URL_DEFAULT);
}

std::u16string DownloadAddress(std::u16string_view downUrl) {
  if (IsWebAddress(downUrl)) return std::u16string(downUrl);
  return VendorSiteAddress();
}

}  // namespace lira
