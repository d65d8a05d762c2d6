// The address behind the failure view's download link.
#pragma once

#include <string>
#include <string_view>

namespace lira {

// LIRA_VENDOR_URL from the environment, else the one built in.
std::u16string VendorSiteAddress();

// downUrl when it is an http or https address; anything else (empty, a local path or program,
// another scheme) gives the vendor's site, so the link can only ever open a web page.
std::u16string DownloadAddress(std::u16string_view downUrl);

}  // namespace lira
