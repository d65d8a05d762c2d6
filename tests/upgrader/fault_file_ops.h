// File operations that do the real thing unless a test makes a step fail.
#pragma once

#include <gmock/gmock.h>

#include "upgrader/file_ops.h"

namespace lira::test {

class FaultFileOps : public IFileOps {
 public:
  FaultFileOps() {
    using ::testing::_;
    ON_CALL(*this, FileExists(_)).WillByDefault([this](auto& p) { return real_.FileExists(p); });
    ON_CALL(*this, DirectoryExists(_)).WillByDefault([this](auto& p) {
      return real_.DirectoryExists(p);
    });
    ON_CALL(*this, IsUpdateFile(_)).WillByDefault([this](auto& f) {
      return real_.IsUpdateFile(f);
    });
    ON_CALL(*this, MakeFolders(_, _)).WillByDefault([this](auto& t, auto& f) {
      return real_.MakeFolders(t, f);
    });
    ON_CALL(*this, CopyFile(_, _)).WillByDefault([this](auto& a, auto& b) {
      return real_.CopyFile(a, b);
    });
    ON_CALL(*this, RenameFile(_, _)).WillByDefault([this](auto& a, auto& b) {
      return real_.RenameFile(a, b);
    });
    ON_CALL(*this, DeleteFile(_)).WillByDefault([this](auto& p) { return real_.DeleteFile(p); });
    ON_CALL(*this, DeleteTree(_)).WillByDefault([this](auto& p) { return real_.DeleteTree(p); });
    ON_CALL(*this, Flush(_)).WillByDefault([this](auto& p) { real_.Flush(p); });
    ON_CALL(*this, CanonicalPath(_)).WillByDefault([this](auto& p) {
      return real_.CanonicalPath(p);
    });
    ON_CALL(*this, IsMountPoint(_)).WillByDefault([this](auto& p) {
      return real_.IsMountPoint(p);
    });
    ON_CALL(*this, HomeFolder()).WillByDefault([this] { return real_.HomeFolder(); });
  }

  MOCK_METHOD(bool, FileExists, (const std::u16string&), (override));
  MOCK_METHOD(bool, DirectoryExists, (const std::u16string&), (override));
  MOCK_METHOD(bool, IsUpdateFile, (const UpdateFile&), (override));
  MOCK_METHOD(bool, MakeFolders, (const std::u16string&, const UpdateFile&), (override));
  MOCK_METHOD(bool, CopyFile, (const UpdateFile&, const std::u16string&), (override));
  MOCK_METHOD(bool, RenameFile, (const std::u16string&, const std::u16string&), (override));
  MOCK_METHOD(bool, DeleteFile, (const std::u16string&), (override));
  MOCK_METHOD(bool, DeleteTree, (const std::u16string&), (override));
  MOCK_METHOD(void, Flush, (const std::u16string&), (override));
  MOCK_METHOD(std::u16string, CanonicalPath, (const std::u16string&), (override));
  MOCK_METHOD(bool, IsMountPoint, (const std::u16string&), (override));
  MOCK_METHOD(std::u16string, HomeFolder, (), (override));

  PosixFileOps& real() { return real_; }

 private:
  PosixFileOps real_;
};

using NiceFileOps = ::testing::NiceMock<FaultFileOps>;

}  // namespace lira::test
