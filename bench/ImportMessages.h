#pragma once

#include "ImportStatus.h"

#include <cstdio>

// The import's messages in a benchmark: status texts are passed over, the
// first few error boxes go to stderr, and all of them are counted.
struct ImportMessages : ImportStatus
{
    int errors = 0;
    void setStatusText(int, const QString &) override {}
    void showError(const QString &text) override
    {
        if (++errors <= 5)
            std::fprintf(stderr, "import: %s\n", qPrintable(text));
    }
};
