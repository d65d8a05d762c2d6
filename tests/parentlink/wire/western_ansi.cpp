// Every case runs with the Western ANSI code page (1252), whatever the machine's locale: the
// variable is set before main runs.
#include <cstdlib>

namespace lira::testing {

extern const bool kWesternAnsi;
const bool kWesternAnsi = setenv("LIRA_ANSI_CODEPAGE", "1252", 1) == 0;

}  // namespace lira::testing
