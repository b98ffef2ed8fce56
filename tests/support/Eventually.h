// Waiting on another thread's work in a test: polls a condition for up to five seconds.
#pragma once

#include <chrono>
#include <thread>

template <class F> bool Eventually(F condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}
