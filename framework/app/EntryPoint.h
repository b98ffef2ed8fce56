// The entry point's guard: an error record that reaches it ends the program with the error log.
#pragma once

#include <functional>

// Runs the program's body. An Exception that escapes it is written to the error log (in the user's
// data folder) and as one line on standard error that names the log, and the result is then 1;
// otherwise the body's own result.
int RunGuarded(const std::function<int()>& body);
