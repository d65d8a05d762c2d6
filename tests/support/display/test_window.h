// Plain windows of this process on $DISPLAY for tests to point at, watch and destroy.
#pragma once

#include "platform/x_connection.h"

namespace lira::test {

class TestWindows {
 public:
  // nullptr when $DISPLAY cannot be opened.
  Display* Get() const { return connection_.Get(); }
  // A new unmapped window, known to the server when this returns.
  Window Create() const;
  // Gone from the server when this returns.
  void Destroy(Window window) const;

 private:
  XConnection connection_;
};

}  // namespace lira::test
