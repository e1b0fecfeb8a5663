// Random numbers for names and jitter; never for secrets. Each thread has its own generator.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Random32();
/// `limit` must not be 0.
uint32_t RandomBelow(uint32_t limit);

/// Fill `length` characters and a terminator. The first returns the buffer, the second its terminator.
char* RandomDigits(char* buffer, size_t length);
char* RandomString(char* buffer, size_t length);

/// Makes this thread's numbers repeatable. Returns 0.
int RandSeed(uint32_t seed);
/// 0 to 32767.
int Rand();
