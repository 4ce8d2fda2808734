// What the library's tests share: a fresh library state per test over the fake kernel.
#pragma once
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Socket.h"
#include "tests/support/FakeKernel.h"

#include <gtest/gtest.h>

#include <memory>

class NetlibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dosnet::tcp_unbind_driver();
        dosnet::tcperrno = 0;
        dosnet::tcp_options = 0;
        dosnet::tcp_set_blocking_hook(nullptr);
        fake.reset(new veldar::FakeKernel);
    }
    void TearDown() override
    {
        dosnet::tcp_set_blocking_hook(nullptr);
        fake.reset();
        dosnet::tcp_options = 0;
    }

    // The operations the fake saw, without the call flags.
    std::vector<uint16_t> ops() const
    {
        std::vector<uint16_t> list;
        for (const auto& c : fake->calls)
            list.push_back((uint16_t)(c.op & ~veldar::kCallFlags));
        return list;
    }

    std::unique_ptr<veldar::FakeKernel> fake;
};
