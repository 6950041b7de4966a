#include "explore/programs.h"

namespace explore {
namespace {

const ProgramRow kRows[kProgramCount] = {
    {"tunnel1", &render::kTunnel1Tracer,
     "the reference: 8×8 blocks of 8.8 coordinates, rays as cast, a steady turn"},
    {"tunnel2", &render::kTunnel2Tracer,
     "4×4 blocks: four times the rays, each coordinate kept in 8 bits"},
    {"tunnel3", &render::kTunnel3Tracer,
     "8×8 blocks in packed registers, normalised rays, a swinging camera"},
    {"tunnel4", &render::kTunnel4Tracer,
     "8×8 blocks in packed registers (depth low), normalised rays, a steady turn"},
    {"tunnel5", &render::kTunnel5Tracer,
     "8×8 packed blocks whose carry is borrowed, normalised rays, a swinging camera"},
};

}  // namespace

const ProgramRow& Program(int number) { return kRows[number - 1]; }

}  // namespace explore
