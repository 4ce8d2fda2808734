// The task switcher on ucontext. Each switch tells AddressSanitizer which stack runs
// next, so that the sanitizer follows the tasks instead of taking them for overflows.
#include "Task.h"

#include <cstdlib>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TASK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TASK_ASAN 1
#endif
#endif
#ifdef TASK_ASAN
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace dosping {

namespace {

enum class State { Free, New, Suspended };

struct task_slot {
    State state = State::Free;
    TaskRoutine routine = nullptr;
    uint32_t argument = 0;
    ucontext_t context;
    const void* stackBottom = nullptr;
    size_t stackSize = 0;
};

struct task_table {
    int current = 0;
    task_slot slots[kTaskSlots];
    task_table() { slots[0].state = State::Suspended; }
};
task_table gTable;
int gFrom = 0;   // the slot that switched to the running one

struct StackArea {
    char* top;
    char* bottom;
    size_t size;
};
std::vector<StackArea> gStacks;

// The sanitizer's own swapcontext warns on every run that it cannot follow contexts;
// the fiber calls tell it of each switch, and a new task's stack is unpoisoned when
// it is laid out, so libc's is called directly.
int exchange(ucontext_t* from, const ucontext_t* to)
{
#ifdef TASK_ASAN
    typedef int (*Swap)(ucontext_t*, const ucontext_t*);
    static Swap real = [] {
        void* libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return libc ? reinterpret_cast<Swap>(dlsym(libc, "swapcontext")) : nullptr;
    }();
    if (real)
        return real(from, to);
#endif
    return swapcontext(from, to);
}

// After a switch has landed: the sanitizer names the stack we came from, which is
// how the main program's stack gets known.
void finishSwitch(void* fakeStack)
{
#ifdef TASK_ASAN
    const void* bottom = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(fakeStack, &bottom, &size);
    task_slot& from = gTable.slots[gFrom];
    if (from.state != State::Free && gFrom == 0) {
        from.stackBottom = bottom;
        from.stackSize = size;
    }
#else
    (void)fakeStack;
#endif
}

[[noreturn]] void trampoline()
{
    finishSwitch(nullptr);
    task_slot& self = gTable.slots[gTable.current];
    self.routine(self.argument);
    task_exit();
}

// The next slot after the current one that holds a task, or the current one.
int nextSlot()
{
    for (int i = 1; i <= kTaskSlots; ++i) {
        int k = (gTable.current + i) % kTaskSlots;
        if (gTable.slots[k].state != State::Free)
            return k;
    }
    return gTable.current;
}

void switchTo(int next, bool exiting)
{
    task_slot& to = gTable.slots[next];
    if (to.state == State::New) {
        getcontext(&to.context);
        to.context.uc_stack.ss_sp = const_cast<void*>(to.stackBottom);
        to.context.uc_stack.ss_size = to.stackSize;
        to.context.uc_link = nullptr;
        makecontext(&to.context, reinterpret_cast<void (*)()>(trampoline), 0);
#ifdef TASK_ASAN
        __asan_unpoison_memory_region(to.stackBottom, to.stackSize);
#endif
        to.state = State::Suspended;
    }
    int from = gTable.current;
    gFrom = from;
    gTable.current = next;
#ifdef TASK_ASAN
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(exiting ? nullptr : &fakeStack, to.stackBottom, to.stackSize);
#else
    void* fakeStack = nullptr;
#endif
    if (exiting) {
        setcontext(&to.context);
        std::abort();
    }
    exchange(&gTable.slots[from].context, &to.context);
    finishSwitch(fakeStack);
}

}  // namespace

void* task_stack_alloc(size_t bytes)
{
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    size_t size = (bytes + page - 1) / page * page;
    if (size == 0)
        size = page;
    void* base = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    mprotect(base, page, PROT_NONE);   // an overflow faults instead of writing over memory
    char* bottom = static_cast<char*>(base) + page;
    gStacks.push_back({bottom + size, bottom, size});
    return bottom + size;
}

void task_create(TaskRoutine routine, uint32_t argument, void* stack_top)
{
    // The run-time's stack-limit word of the DOS version has no counterpart here.
    const StackArea* area = nullptr;
    for (const StackArea& a : gStacks)
        if (a.top == stack_top)
            area = &a;
    if (!routine || !area)
        return;
    for (int k = 1; k < kTaskSlots; ++k) {
        task_slot& slot = gTable.slots[k];
        if (slot.state != State::Free)
            continue;
        slot.state = State::New;
        slot.routine = routine;
        slot.argument = argument;
        slot.stackBottom = area->bottom;
        slot.stackSize = area->size;
        return;
    }
}

void task_yield(void)
{
    int next = nextSlot();
    if (next != gTable.current)
        switchTo(next, false);
}

void task_exit(void)
{
    if (gTable.current == 0)
        std::abort();   // the main program ends by ending the process
    task_slot& self = gTable.slots[gTable.current];
    self.state = State::Free;
    self.routine = nullptr;
    switchTo(nextSlot(), true);
    std::abort();
}

int task_current(void) { return gTable.current; }

bool task_slot_taken(int slot)
{
    return slot >= 0 && slot < kTaskSlots && gTable.slots[slot].state != State::Free;
}

void task_reset(void)
{
    if (gTable.current != 0)
        return;
    for (int k = 1; k < kTaskSlots; ++k) {
        gTable.slots[k].state = State::Free;
        gTable.slots[k].routine = nullptr;
    }
}

}  // namespace dosping
