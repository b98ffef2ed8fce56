// The entry point's guard.
#include "framework/app/EntryPoint.h"

#include <cstdio>

#include "core/Exception.h"

// Catches only Exception and flushes standard output first, so earlier output precedes the error
// report.
int RunGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (const Exception& error) {
        std::fflush(stdout);
        return ReportFatalError(error);
    }
}
