// The task switcher: round-robin order, slots freed and taken again, the table's
// limit, a yield with nothing else to run, and yields from inside a pending wait.
#include "dos/ping/Task.h"

#include "dos/netlib/Kernel.h"
#include "dos/netlib/Socket.h"
#include "tests/support/FakeKernel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dosping::task_create;
using dosping::task_yield;

std::string gLog;

void* stack() { return dosping::task_stack_alloc(64 * 1024); }

// Logs its letter, yields, and returns after `argument` turns.
void letter(uint32_t argument)
{
    char name = (char)(argument & 0xFF);
    int turns = (int)(argument >> 8);
    for (int i = 0; i < turns; ++i) {
        gLog += name;
        task_yield();
    }
}

uint32_t task(char name, int turns) { return (uint32_t)name | ((uint32_t)turns << 8); }

// Until every task has ended, the main program yields and logs "|".
void runAll()
{
    for (int guard = 0; guard < 100; ++guard) {
        bool any = false;
        for (int k = 1; k < dosping::kTaskSlots; ++k)
            any = any || dosping::task_slot_taken(k);
        if (!any)
            return;
        gLog += '|';
        task_yield();
    }
    FAIL() << "tasks never ended: " << gLog;
}

class Task : public ::testing::Test {
protected:
    void SetUp() override
    {
        dosping::task_reset();
        gLog.clear();
    }
    void TearDown() override { dosping::task_reset(); }
};

TEST_F(Task, RoundRobinInSlotOrder)
{
    task_create(letter, task('a', 2), stack());
    task_create(letter, task('b', 3), stack());
    task_create(letter, task('c', 1), stack());
    runAll();
    EXPECT_EQ(gLog, "|abc|ab|b|");
    EXPECT_EQ(dosping::task_current(), 0);
}

TEST_F(Task, YieldWithNoTasksReturnsAtOnce)
{
    task_yield();
    task_yield();
    EXPECT_EQ(dosping::task_current(), 0);
}

void returnsAtOnce(uint32_t) { gLog += 'r'; }

TEST_F(Task, AnEndedTasksSlotIsTakenAgain)
{
    void* top = stack();
    task_create(returnsAtOnce, 0, top);
    EXPECT_TRUE(dosping::task_slot_taken(1));
    runAll();
    EXPECT_FALSE(dosping::task_slot_taken(1));
    task_create(letter, task('n', 1), top);   // the same slot and the same stack
    EXPECT_TRUE(dosping::task_slot_taken(1));
    EXPECT_FALSE(dosping::task_slot_taken(2));
    runAll();
    EXPECT_EQ(gLog, "|r|n|");
}

TEST_F(Task, TheEighthAndNinthCreatesDoNothing)
{
    for (char c = 'a'; c < 'a' + 9; ++c)
        task_create(letter, task(c, 1), stack());
    for (int k = 1; k < dosping::kTaskSlots; ++k)
        EXPECT_TRUE(dosping::task_slot_taken(k)) << k;
    runAll();
    EXPECT_EQ(gLog, "|abcdefg|") << "h and i never ran";
}

void spawner(uint32_t)
{
    gLog += 's';
    task_create(letter, task('x', 2), dosping::task_stack_alloc(16 * 1024));
    task_yield();
    gLog += 'S';
}

TEST_F(Task, ATaskCreatesTasks)
{
    task_create(spawner, 0, stack());
    runAll();
    EXPECT_EQ(gLog, "|sx|Sx|");
}

TEST_F(Task, AStackNotFromTheAllocatorIsRefused)
{
    static char own[4096];
    task_create(letter, task('z', 1), own + sizeof own);
    EXPECT_FALSE(dosping::task_slot_taken(1));
}

// The deep stack frames of the C library run on a task's stack.
void formats(uint32_t)
{
    char text[2048];
    std::snprintf(text, sizeof text, "%.*f %s", 20, 3.25, "on a task");
    gLog += text;
}

TEST_F(Task, TheCLibraryRunsOnATask)
{
    task_create(formats, 0, stack());
    runAll();
    EXPECT_EQ(gLog, "|3.25000000000000000000 on a task");
}

// A task that counts while the main program waits in a pending recv.
int gTurns = 0;
veldar::FakeKernel* gFake = nullptr;

void counter(uint32_t socket)
{
    for (;;) {
        if (++gTurns == 5)
            gFake->inject((uint16_t)socket, "late");
        task_yield();
    }
}

void yieldingHook() { task_yield(); }

TEST_F(Task, TasksRunInsideAPendingWait)
{
    dosnet::tcp_unbind_driver();
    veldar::FakeKernel fake;
    gFake = &fake;
    gTurns = 0;
    dosnet::tcp_set_blocking_hook(yieldingHook);
    int s = dosnet::socket(dosnet::AF_INET, dosnet::SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    task_create(counter, (uint32_t)s, stack());
    char buffer[16];
    int n = dosnet::recv(s, buffer, sizeof buffer, 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(buffer, 4), "late");
    EXPECT_GE(gTurns, 5);
    EXPECT_EQ(dosping::task_current(), 0);
    dosnet::tcp_set_blocking_hook(nullptr);
    dosnet::sock_close(s);
    dosping::task_reset();   // the counter never ends; its slot is simply forgotten
}

}  // namespace
