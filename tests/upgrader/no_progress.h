// Progress that nobody watches.
#pragma once

#include "upgrader/replace_files.h"

namespace lira::test {

class NoProgress : public IReplaceProgress {
 public:
  void SetProgress(int) override {}
};

}  // namespace lira::test
