// Basic types of the framework's interface.
#pragma once

#include <cstddef>
#include <cstdint>

typedef unsigned char uchar;
typedef unsigned short ushort;
typedef bool Boolean;

constexpr Boolean False = false;
constexpr Boolean True = true;
