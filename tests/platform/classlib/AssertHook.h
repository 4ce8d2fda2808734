// Assertions of the class library fail the running test, unless a test expects them:
// ExpectAsserts counts them for its lifetime instead.
#pragma once
#include "platform/classlib/core/AfxDefs.h"

class ExpectAsserts {
public:
    ExpectAsserts();
    ~ExpectAsserts();
    int count = 0;
    const char* last = nullptr;

private:
    ExpectAsserts* previous_;
};
