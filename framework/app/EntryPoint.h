// The entry point's guard: an error record that reaches it ends the program with the error log.
#pragma once

#include <functional>

// Runs the program's body. An Exception that escapes it is written to "ErrorLog.html" and as one
// line on standard error, and the result is then 1; otherwise the body's own result.
int RunGuarded(const std::function<int()>& body);
