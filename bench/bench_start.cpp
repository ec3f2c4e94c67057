// SPDX-License-Identifier: GPL-3.0-or-later
// The whole start of the real program, from exec to usable: the splash
// gone, the main window enabled and painted, and with a picture (the demo)
// that picture open. Beside it the floor, a bare Qt main window opening.
//
// Each run is a new process, told through VELMORA_USABLE_FD where to say
// "usable". The platform is the one the environment gives: run the
// benchmark under `xvfb-run -a` for a real X display, or with
// QT_QPA_PLATFORM=offscreen. The splash holds the start for its one second,
// so the program's figure is 1.0 s plus what comes before the splash and
// after its tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts `argv` with `env` added and a pipe on VELMORA_USABLE_FD; returns
// the seconds until "usable" arrived, or a negative value when the program
// ended or said nothing within 20 s. The program is ended either way.
double SecondsToUsable(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  std::vector<std::string> environment = env;
  environment.push_back("VELMORA_USABLE_FD=" + std::to_string(pipeEnds[1]));
  std::vector<char*> args, envs;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (char** e = environ; *e; ++e) envs.push_back(*e);
  for (const std::string& e : environment) envs.push_back(const_cast<char*>(e.c_str()));
  envs.push_back(nullptr);

  const auto begin = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::execve(args[0], args.data(), envs.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  double seconds = -1;
  std::string said;
  pollfd wait{pipeEnds[0], POLLIN, 0};
  while (child > 0 && ::poll(&wait, 1, 20000) > 0) {
    char buffer[64];
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, static_cast<std::size_t>(n));
    if (said.find("usable\n") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      break;
    }
  }
  ::close(pipeEnds[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return seconds;
}

// A settings folder of its own for each benchmark: not a first run, so no
// box and no Configuration Center wait for a click.
struct Settings {
  Settings() {
    folder = fs::temp_directory_path() / ("velmora-start-" + std::to_string(::getpid()));
    fs::create_directories(folder / "ini");
    fs::create_directories(folder / "data");
    std::ofstream(folder / "ini" / "LCD.INI") << "[Config]\r\nOK=1\r\n";
  }
  ~Settings() { fs::remove_all(folder); }
  std::vector<std::string> Env() const {
    return {"VELMORA_INI_DIR=" + (folder / "ini").string(), "XDG_DATA_HOME=" + (folder / "data").string()};
  }
  fs::path folder;
};

void Measure(benchmark::State& state, const std::vector<std::string>& argv) {
  const Settings settings;
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  double fastest = 1e9, slowest = 0;
  for (auto _ : state) {
    const double seconds = SecondsToUsable(argv, settings.Env());
    if (seconds < 0) {
      state.SkipWithError("the program never said it was usable");
      break;
    }
    state.SetIterationTime(seconds);
    fastest = std::min(fastest, seconds);
    slowest = std::max(slowest, seconds);
  }
  state.counters["fastest_ms"] = fastest * 1e3;
  state.counters["slowest_ms"] = slowest * 1e3;
}

void BM_StartBareQtWindow(benchmark::State& state) { Measure(state, {VELMORA_BARE_WINDOW}); }
BENCHMARK(BM_StartBareQtWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartWithoutPicture(benchmark::State& state) { Measure(state, {VELMORA_PROGRAM}); }
BENCHMARK(BM_StartWithoutPicture)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartWithDemoPicture(benchmark::State& state) { Measure(state, {VELMORA_PROGRAM, "--demo"}); }
BENCHMARK(BM_StartWithDemoPicture)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
