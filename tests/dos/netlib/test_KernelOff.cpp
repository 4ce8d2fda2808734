// With TARNWELL_VELDAR_OFF set the kernel is not loaded: every call gives 13.
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Socket.h"

#include <gtest/gtest.h>

namespace {

TEST(KernelOff, TheControlDeviceIsNotThere)
{
    EXPECT_EQ(dosnet::tcp_init(), -1);
    EXPECT_EQ(dosnet::tcperrno, 13);
    EXPECT_EQ(dosnet::socket(2, 1, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 13);
    testing::internal::CaptureStderr();
    dosnet::tcp_perror("ping: socket");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ping: socket: Permission denied\n");
    EXPECT_EQ(dosnet::tcp_query_entry(), nullptr);
}

}  // namespace
