// Stand-ins for what the preview window provides to the translation and the selection answer.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "preview/logic/selection_request.h"
#include "preview/logic/translation.h"

namespace lira {

class FakeTranslationHost : public ITranslationHost {
 public:
  std::u16string TranslationUrl() const override { return pattern; }
  bool OpenInBrowser(const std::u16string& address) override {
    opened.push_back(address);
    return true;
  }

  std::u16string pattern = u"https://translate.example/?sl=auto&q=%s";
  std::vector<std::u16string> opened;
};

class MockWebProcessChannel : public IWebProcessChannel {
 public:
  MOCK_METHOD(bool, IsBrowserInitialised, (), (const, override));
  MOCK_METHOD(void, SendToWebProcess, (const std::string&, const UserMessageArgs&), (override));
};

}  // namespace lira
