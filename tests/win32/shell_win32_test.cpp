// COM for the shell against the real system: the interface thread's
// apartment, and a refusal that is told, not hidden.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "ui/System.h"

namespace {

struct ThreadResult {
    bool initialised = false;
    bool ready = false;
    HRESULT again = E_FAIL;  // a second apartment-threaded initialisation on the same thread
};

template <class Before>
ThreadResult OnNewThread(Before before) {
    ThreadResult r;
    std::thread([&r, &before] {
        const bool mine = before();
        r.initialised = ui::InitializeShell();
        r.ready = ui::ShellReady();
        r.again = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(r.again)) ::CoUninitialize();
        if (r.initialised) ::CoUninitialize();
        if (mine) ::CoUninitialize();
    }).join();
    return r;
}

TEST(ShellWin32, ComIsInitialisedApartmentThreadedOrTheRefusalIsKnown) {
    // A thread of the multithreaded apartment cannot become single-threaded:
    // refused, and the program knows it may not use the shell.
    const ThreadResult mta = OnNewThread([] { return SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)); });
    EXPECT_FALSE(mta.initialised);
    EXPECT_FALSE(mta.ready);
    EXPECT_EQ(mta.again, RPC_E_CHANGED_MODE);

    // A fresh thread: single-threaded apartment (asking again answers S_FALSE, not a change of mode).
    const ThreadResult sta = OnNewThread([] { return false; });
    EXPECT_TRUE(sta.initialised);
    EXPECT_TRUE(sta.ready);
    EXPECT_EQ(sta.again, S_FALSE);
}

}  // namespace
