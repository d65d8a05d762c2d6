/*
 * Tests the start of an address against three prefixes, where position 1 is the first character.
 */
#include "preview/logic/web_address.h"

#include "textutil/str_helpers.h"

namespace lira {

bool IsWebAddress(std::u16string_view address) {
  return PosText(address, u"http://") == 1 || PosText(address, u"www.") == 1 ||
         PosText(address, u"https://") == 1;
}

}  // namespace lira
