// DoubleRounding: while one is alive on a thread, every floating-point
// addition, subtraction, multiplication, division and square root rounds its
// result to a double's 53-bit significand, once, as IEEE double arithmetic
// does. The tracer's cells depend on that to the last bit.
//
// Most processors compute doubles that way anyway, and there the guard does
// nothing. The x87 unit of 32-bit x86 (the compilers' default there) rounds
// every result to a 64-bit significand instead and keeps it so in its
// registers until the compiler stores it to memory, which rounds it a second
// time. The bits then depend on where the compiler keeps each value, and even
// a stored result can differ from the IEEE one: a sum or product that lies
// just off the midpoint between two doubles first rounds onto the midpoint,
// then the tie goes to the even neighbour, which may be the wrong one. On the
// x87 the guard sets the unit's precision control to 53 bits, so that each
// operation rounds once, to the IEEE result, wherever its value is kept, and
// gives the caller's setting back at the end of its scope. (The unit's wider
// exponent range stays; it differs only where a double would overflow or
// become subnormal, which the tracer's quantities never do.)
#pragma once

#include <cfloat>
#include <cstdint>

namespace render {

class DoubleRounding {
 public:
#if defined(__i386__) && FLT_EVAL_METHOD == 2
  DoubleRounding() {
    asm volatile("fnstcw %0" : "=m"(saved_));
    const uint16_t precision53 = uint16_t((saved_ & ~kPrecisionControl) | kDoublePrecision);
    asm volatile("fldcw %0" : : "m"(precision53) : "memory");
  }
  ~DoubleRounding() { asm volatile("fldcw %0" : : "m"(saved_) : "memory"); }
#else
  DoubleRounding() {}
  ~DoubleRounding() {}
#endif
  DoubleRounding(const DoubleRounding&) = delete;
  DoubleRounding& operator=(const DoubleRounding&) = delete;

 private:
#if defined(__i386__) && FLT_EVAL_METHOD == 2
  static constexpr uint16_t kPrecisionControl = 0x300;  // bits 8–9 of the x87 control word
  static constexpr uint16_t kDoublePrecision = 0x200;   // 53-bit significands
  uint16_t saved_;
#endif
};

}  // namespace render
