// File operations that do the real thing unless a test makes a step fail.
#pragma once

#include <gmock/gmock.h>

#include "upgrader/file_ops.h"

namespace lira::test {

// Stands between the code under test and a real PosixFileOps. Each mocked operation forwards to
// the real one by default, so a test overrides just the step it wants to fail and the rest still
// works on disk.
class FaultFileOps : public IFileOps {
 public:
  // ON_CALL sets behaviour without expecting a call, so an EXPECT_CALL in a test takes precedence,
  // and one without an action of its own still falls back to the real operation. The lambdas
  // capture this, so the object must stay where it was built.
  explicit FaultFileOps(LookedHook looked = {}) : real_(std::move(looked)) {
    using ::testing::_;
    ON_CALL(*this, OpenUpdate(_)).WillByDefault([this](auto& f) { return real_.OpenUpdate(f); });
    ON_CALL(*this, OpenInstallation(_)).WillByDefault([this](auto& f) {
      return real_.OpenInstallation(f);
    });
    ON_CALL(*this, ReadUpdateFile(_)).WillByDefault([this](auto& n) {
      return real_.ReadUpdateFile(n);
    });
    ON_CALL(*this, IsUpdateFile(_)).WillByDefault([this](auto& n) {
      return real_.IsUpdateFile(n);
    });
    ON_CALL(*this, FileExists(_)).WillByDefault([this](auto& n) { return real_.FileExists(n); });
    ON_CALL(*this, MakeFolders(_)).WillByDefault([this](auto& n) { return real_.MakeFolders(n); });
    ON_CALL(*this, CopyFile(_)).WillByDefault([this](auto& n) { return real_.CopyFile(n); });
    ON_CALL(*this, RenameFile(_, _)).WillByDefault([this](auto& a, auto& b) {
      return real_.RenameFile(a, b);
    });
    ON_CALL(*this, DeleteFile(_)).WillByDefault([this](auto& n) { return real_.DeleteFile(n); });
    ON_CALL(*this, DeleteTree(_)).WillByDefault([this](auto& n) { return real_.DeleteTree(n); });
    ON_CALL(*this, Flush()).WillByDefault([this] { real_.Flush(); });
    ON_CALL(*this, MayCleanUpdate()).WillByDefault([this] { return real_.MayCleanUpdate(); });
    ON_CALL(*this, DeleteUpdateFiles(_)).WillByDefault([this](auto& names) {
      real_.DeleteUpdateFiles(names);
    });
  }

  MOCK_METHOD(bool, OpenUpdate, (const std::u16string&), (override));
  MOCK_METHOD(bool, OpenInstallation, (const std::u16string&), (override));
  MOCK_METHOD(std::optional<std::string>, ReadUpdateFile, (const std::u16string&), (override));
  MOCK_METHOD(bool, IsUpdateFile, (const std::u16string&), (override));
  MOCK_METHOD(bool, FileExists, (const std::u16string&), (override));
  MOCK_METHOD(bool, MakeFolders, (const std::u16string&), (override));
  MOCK_METHOD(bool, CopyFile, (const std::u16string&), (override));
  MOCK_METHOD(bool, RenameFile, (const std::u16string&, const std::u16string&), (override));
  MOCK_METHOD(bool, DeleteFile, (const std::u16string&), (override));
  MOCK_METHOD(bool, DeleteTree, (const std::u16string&), (override));
  MOCK_METHOD(void, Flush, (), (override));
  MOCK_METHOD(bool, MayCleanUpdate, (), (override));
  MOCK_METHOD(void, DeleteUpdateFiles, (const std::vector<std::u16string>&), (override));

  // Lets a test's own action do the real work. Calling the mocked method from inside its action
  // would enter the mock again and count as another call.
  PosixFileOps& real() { return real_; }

 private:
  // Holds the opened folders' state for all forwarded calls. Calls it makes to its own methods do
  // not pass through the mock, so a fault set there does not reach them.
  PosixFileOps real_;
};

using NiceFileOps = ::testing::NiceMock<FaultFileOps>;

}  // namespace lira::test
