#pragma once
// The golden whole runs: program, options and --keys of each case, whose digests are kept in
// tests/golden/expected/ (golden_runs_test.cpp); other whole-run tests take the same cases.

namespace golden {

struct Case {
  const char* name;     // also the expected file's name: [a-z0-9_]
  const char* program;  // in the build's bin folder
  const char* options;  // words separated by spaces
  const char* keys;     // --keys, when not empty
};

// Every run also gets `--headless --record DIR --max-frames 3000`; the frame limit is a guard
// only (a case it stops fails). The intro's effects, in refreshes: the pre-effect fade and
// the entry fade about 23 each (64 steps of a 256-entry load), the tiles 160, the slide 401;
// the built-in scroller starts after the entry effect. Headless showpic without --keys holds the
// picture 3 s before its Enter; `enter@1` keeps it in view for two refreshes, so the other cases
// stay short.
// clang-format off
constexpr Case kCases[] = {
  // name                       program    options                                                keys
  {"intro_default",             "intro",   "",                                                    "esc@160"},
  {"intro_pre1_entry1_exit1",   "intro",   "--pre-effect 1 --entry-effect 1 --exit-effect 1",     "a@40,space@60,esc@140"},
  {"intro_entry3_exit3",        "intro",   "--entry-effect 3 --exit-effect 3",                    "esc@300"},
  {"intro_entry4_exit4",        "intro",   "--entry-effect 4 --exit-effect 4",                    "esc@540"},
  {"intro_entry1_exit3_kpminus","intro",   "--entry-effect 1 --exit-effect 3",                    "kp-minus@120"},
  {"intro_entry2_exit4_kpplus", "intro",   "--pre-effect 2 --entry-effect 2 --exit-effect 4",     "kp-plus@150"},
  {"intro_esc_during_slide",    "intro",   "--entry-effect 4 --exit-effect 2",                    "esc@200"},
  {"intro_esc_during_pre_fade", "intro",   "--exit-effect 1",                                     "esc@6"},

  {"showpic_vga_depth8",        "showpic", "--machine vga --depth 8",                             "enter@1"},
  {"showpic_vga_depth4",        "showpic", "--machine vga --depth 4",                             "enter@1"},
  {"showpic_vga_depth1",        "showpic", "--machine vga --depth 1",                             "enter@1"},
  {"showpic_vgamono_depth8",    "showpic", "--machine vga-mono --depth 8",                        "enter@1"},
  {"showpic_vgamono_depth4",    "showpic", "--machine vga-mono --depth 4",                        "enter@1"},
  {"showpic_vgamono_depth1",    "showpic", "--machine vga-mono --depth 1",                        "enter@1"},
  {"showpic_ega_depth8",        "showpic", "--machine ega --depth 8",                             "enter@1"},
  {"showpic_ega_depth4",        "showpic", "--machine ega --depth 4",                             "enter@1"},
  {"showpic_ega_depth1",        "showpic", "--machine ega --depth 1",                             "enter@1"},
  {"showpic_egamono_depth8",    "showpic", "--machine ega-mono --depth 8",                        "enter@1"},
  {"showpic_egamono_depth4",    "showpic", "--machine ega-mono --depth 4",                        "enter@1"},
  {"showpic_egamono_depth1",    "showpic", "--machine ega-mono --depth 1",                        "enter@1"},
  {"showpic_cga_depth8",        "showpic", "--machine cga --depth 8",                             "enter@1"},
  {"showpic_cga_depth4",        "showpic", "--machine cga --depth 4",                             "enter@1"},
  {"showpic_cga_depth1",        "showpic", "--machine cga --depth 1",                             "enter@1"},
  {"showpic_hercules_depth8",   "showpic", "--machine hercules --depth 8",                        "enter@1"},
  {"showpic_hercules_depth4",   "showpic", "--machine hercules --depth 4",                        "enter@1"},
  {"showpic_hercules_depth1",   "showpic", "--machine hercules --depth 1",                        "enter@1"},
  {"showpic_hercules_amber",    "showpic", "--machine hercules --depth 1 --mono-tint amber",      "enter@1"},
  {"showpic_vga_held_then_enter", "showpic", "--machine vga --depth 8",                             ""},
  {"showpic_tail_ver",          "showpic", "--tail /VER",                                         ""},
  {"showpic_tail_help",         "showpic", "--tail ?",                                            ""},
  {"showpic_tail_ega_on_vga",   "showpic", "--machine vga --depth 4 --tail /EGA",                 "enter@1"},
  {"showpic_vgamono_amber_vga", "showpic", "--machine vga-mono --depth 8 --mono-tint amber --tail /VGA", "enter@1"},
  {"showpic_egamono_green_ega", "showpic", "--machine ega-mono --depth 4 --mono-tint green --tail /EGA", "enter@1"},
};
// clang-format on

}  // namespace golden
