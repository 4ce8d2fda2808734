// The cooperative task switcher: eight slots (slot 0 is the main program), tasks made
// on stacks their creator supplies, round-robin switching in task_yield and the end
// of a task when its routine returns.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dosping {

typedef void (*TaskRoutine)(uint32_t argument);

constexpr int kTaskSlots = 8;

// A stack area with a guard page below it, for task_create; the top (one past its
// last byte), or null. The area stays mapped for the program's life.
void* task_stack_alloc(size_t bytes);

// Makes a task in the first free slot of 1 to 7; with none free nothing happens. The
// stack top must come from task_stack_alloc. The task first runs when a yield
// reaches its slot, and ends when the routine returns.
void task_create(TaskRoutine routine, uint32_t argument, void* stack_top);
// Gives the other tasks their turn; returns when this task's comes again (at once
// when there is no other).
void task_yield(void);
// Where a routine returns to: frees the slot and never comes back.
[[noreturn]] void task_exit(void);

// The slot running now, and whether a slot is taken (tests).
int task_current(void);
bool task_slot_taken(int slot);
// Tests: forget every task (only from the main program, slot 0).
void task_reset(void);

}  // namespace dosping
