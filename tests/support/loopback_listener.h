// A listening TCP socket on 127.0.0.1 at a port the system picks, for the local web servers of
// tests and benchmarks.
#pragma once

namespace lira::test {

// The listening descriptor (close-on-exec) with its port in `port`; -1 when none could be opened.
int ListenOnLoopback(int& port);

}  // namespace lira::test
