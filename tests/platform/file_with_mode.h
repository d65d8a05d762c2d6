// A file in a test folder with the given permission bits.
#pragma once

#include <sys/stat.h>

#include <string>

#include "support/temp_folder.h"
#include "textutil/encoding.h"

namespace lira::test {

inline std::u16string WriteWithMode(const TempFolder& dir, const std::string& name,
                                    const std::string& bytes, mode_t mode) {
  const std::string path = dir.Write(name, bytes);
  chmod(path.c_str(), mode);
  return FromUtf8(path);
}

}  // namespace lira::test
