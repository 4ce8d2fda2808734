// Milliseconds since some fixed moment, as GetTickCount gives them. Code that measures
// time asks here, so a test can make time pass without waiting.
#pragma once
#include <cstdint>

typedef uint32_t (*TickSource)(void);

uint32_t Tick_Count(void);

// Install a tick source (NULL puts the system clock back); returns the one it replaces.
TickSource Tick_SetSource(TickSource source);
