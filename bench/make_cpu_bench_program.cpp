// make_cpu_bench_program OUT.EXE: the frame loop of bench/programs as a DOS executable, for
// whole-process runs of --engine file (bench/engine-file.sh).

#include <cstdio>
#include <span>

#include "formats/mz_writer.hpp"

namespace cpu_bench_programs {
std::span<const uint8_t> FrameLoop();
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cpu_bench_program OUT.EXE\n");
    return 64;
  }
  formats::MzLayout layout;
  layout.header_paragraphs = 4;
  layout.initial_sp = 0xFFFE;
  const auto file = formats::WriteMzExecutable(layout, cpu_bench_programs::FrameLoop());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 73;
  }
  return 0;
}
